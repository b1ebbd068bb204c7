/*
 * Cuts the text of a data file into rows and into runs of rows with the same animal identifier,
 * decides which animals can be fitted, and loads the records of one animal into arrays by day.
 * DataRows owns the text, and its rows are views into it. list_animals walks the runs and fills an
 * AnimalListing with the accepted identifiers, the animals left out with their reasons, and the
 * counters. The note, notice and message functions work from that listing alone, while
 * read_animal_records goes back to DataRows for one identifier.
 */
#include "growthfit/engine/animal_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/data_sets.h"
#include "app/errors.h"
#include "app/number_parse.h"
#include "app/text_file.h"

namespace kv::fitting {
DataRows::DataRows(std::string text) {
    // The text moves into a shared object before any view of it is taken. Views taken from the
    // parameter could break on the move, since a short string keeps its characters inside itself.
    auto owned = std::make_shared<Text>();
    owned->text = std::move(text);
    const std::string_view all = owned->text;
    // Counted first, so that the line table is allocated once at its size.
    std::size_t n = 0;
    std::string_view line;
    for (TextLines count(all); count.next(line);) ++n;
    TextLines lines(all);
    // When the text holds nothing but comment lines, or nothing at all, the columns keep their
    // defaults and the loop below finds no row.
    if (next_line_after_comments(lines, line, comments_)) {
        const DataLayout layout = data_layout(line);
        if (!layout.refusal.empty()) throw FileError("The columns of the data file cannot be read: " + layout.refusal + ".");
        columns_ = layout.columns;
        header_ = layout.header;
        if (!header_) {
            // The line read is the first record.
            lines = TextLines(all);
            for (std::size_t k = 0; k < comments_; ++k) lines.next(line);
        }
    }
    styles_ = column_styles_of(all);
    const std::size_t skipped = comments_ + (header_ ? 1 : 0);
    // The sizes are unsigned, so without the comparison a text with fewer lines than were skipped
    // would wrap round to a huge reservation.
    rows_.reserve(n > skipped ? n - skipped : 0);
    // One search over the whole text spares the search in each line for files without doubled
    // quotes.
    const bool doubled_quotes = all.find("\"\"") != std::string_view::npos;
    std::string unquoted;
    while (lines.next(line)) {
        if (is_comment_line(line, columns_)) {
            // Keeps the index of the data row that comes next, which is what file_line needs. Two
            // comment lines in a row store the same index twice, and both count.
            comment_rows_.push_back(rows_.size());
            continue;
        }
        std::string_view id = data_row_id(line, columns_, unquoted);
        if (doubled_quotes && line.find("\"\"") != std::string_view::npos) {
            // A row with doubled quotes may need changed text that is not in the file. It is cut
            // once here and kept with the text, and its identifier is then taken from this entry,
            // because the buffer unquoted is reused for every line.
            Cut& cut = owned->cut.emplace_back();
            cut.fields = cut_data_row(line, columns_, cut.unquoted);
            // Nothing had to be changed in this row, so the entry is dropped and operator[] cuts
            // the row on demand like the others.
            if (cut.unquoted.empty())
                owned->cut.pop_back();
            else {
                // Runs parallel to owned->cut, and its row numbers only grow, so operator[] can
                // search it by halves.
                owned->rows.push_back(rows_.size());
                id = cut.fields.id;
            }
        }
        // Only the run before is compared, so an identifier that comes back later opens a second
        // run: 1, 1, 2, 1 gives three runs, of 2, 1 and 1 rows. Comment lines never get here and
        // so do not split a run.
        if (runs_.empty() || id != runs_.back().id) runs_.push_back({id, rows_.size(), 0});
        rows_.push_back(line);
        ++runs_.back().count;
    }
    text_ = std::move(owned);
    std::vector<std::string_view> ids;
    ids.reserve(runs_.size());
    for (const Run& run : runs_) ids.push_back(run.id);
    names_ = AnimalNames(ids);
}

DataRows::DataRows(DataFileText file) : DataRows(std::move(file.text)) { encodings_ = std::move(file.encodings); }

std::size_t DataRows::file_line(std::size_t i) const {
    const auto comments = std::upper_bound(comment_rows_.begin(), comment_rows_.end(), i) - comment_rows_.begin();
    return i + comments_ + static_cast<std::size_t>(comments) + (header_ ? 2 : 1);
}

DataRecord DataRows::operator[](std::size_t i) const {
    if (i >= rows_.size()) throw RangeError("Data line " + std::to_string(file_line(i)) + " does not exist");
    // Rows cut in advance are returned as stored; any other row is cut anew at each call, so a
    // caller that needs several fields does well to keep the record.
    if (const std::vector<std::size_t>& cut = text_->rows; !cut.empty()) {
        const auto at = std::lower_bound(cut.begin(), cut.end(), i);
        if (at != cut.end() && *at == i) return text_->cut[static_cast<std::size_t>(at - cut.begin())].fields;
    }
    std::string none;  // no field of this record holds doubled quotes
    return cut_data_row(rows_[i], columns_, none);
}

DataRows parse_data_records(std::string_view text) { return DataRows(std::string(text)); }

namespace {

std::string too_large_sum_reason(std::size_t line) {
    return "line " + std::to_string(line) + ": the feed intakes up to this line add up to more than any number can hold";
}

}  // namespace

namespace {

// The first data row of animal `id`, other than `skip`, whose age lies from
// lo to hi: in the rows [from, to) of the run, or when whole_data, in every
// run of the identifier. Returns the number of rows when there is none.
std::size_t row_with_age(const DataRows& data, std::string_view id, int lo, int hi, std::size_t from,
                         std::size_t to, bool whole_data) {
    // A row whose age does not read is passed over, and data.size(), which is no valid row, means
    // that none was found.
    const auto search = [&](std::size_t first, std::size_t last) {
        for (std::size_t r = first; r < last; ++r) {
            int a = 0;
            if (parse_whole_number(data[r].age, a) && a >= lo && a <= hi) return r;
        }
        return data.size();
    };
    if (!whole_data) return search(from, to);
    for (const DataRows::Run& run : data.runs())
        if (data.id_of(run) == id)
            if (const std::size_t r = search(run.first, run.first + run.count); r < data.size()) return r;
    return data.size();
}

std::string age_text(int age) { return "age " + std::to_string(age); }

// Why record `row` (age `age`) of a run does not follow the previous dated
// record (age `previous`, data row `previous_row`) by one day.
std::string not_the_next_day_reason(const DataRows& data, const DataRows::Run& run, std::size_t row, int age,
                                    int previous, std::size_t previous_row) {
    // Picks the most helpful wording, from the most certain finding to the least: a repeated day,
    // ages that go back, a day found elsewhere, and last a day that is missing altogether.
    const std::string id(data.id_of(run));
    const auto twice = [&](std::size_t first_row) {
        return age_text(age) + " is recorded twice (also on line " + std::to_string(data.file_line(first_row)) +
               "): remove the second record of the day";
    };
    const std::string sort = ": sort the rows by animal and age";
    if (age == previous) return twice(previous_row);
    if (age < previous) {
        // Going back to an age this run already had is a repeat, not a sorting matter. Ages 1, 2,
        // 3, 2 report age 2 as recorded twice, while 5, 6, 3 report that the ages go back.
        const std::size_t same = row_with_age(data, id, age, age, run.first, row, false);
        if (same < data.size()) return twice(same);
        return age_text(age) + " follows " + age_text(previous) + ", the ages go back" + sort;
    }
    // A day is missing here; it may be elsewhere in the file.
    std::size_t later = row_with_age(data, id, previous + 1, age - 1, row + 1, run.first + run.count, false);
    // The rest of the run is searched first, then every run of the animal, where the row limits
    // are not used. For ages 1, 2, 5, 3 the gap at 5 is searched for 3 to 4, and the message
    // points to the line of age 3.
    if (later == data.size()) later = row_with_age(data, id, previous + 1, age - 1, 0, 0, true);
    if (later < data.size()) {
        int a = 0;
        parse_whole_number(data[later].age, a);
        return age_text(age) + " follows " + age_text(previous) + ", and " + age_text(a) + " is on line " +
               std::to_string(data.file_line(later)) + sort;
    }
    return age_text(age) + " follows " + age_text(previous) + ": a day is missing";
}

// Why an animal whose run `first` comes back in run `next` is left out.
std::string split_animal_reason(const DataRows& data, const DataRows::Run& first, const DataRows::Run& next) {
    // A run holds at least one row, so first.count - 1 cannot wrap, and the sum is the last row of
    // the first run.
    return "line " + std::to_string(data.file_line(next.first)) +
           ": the rows of this animal go on here after other lines (its rows before end on line " +
           std::to_string(data.file_line(first.first + first.count - 1)) + "): sort the rows by animal and age";
}

// The file lines of every row of animal `id`, in file order.
std::vector<std::size_t> animal_lines(const DataRows& data, std::string_view id) {
    std::vector<std::size_t> lines;
    for (const DataRows::Run& run : data.runs())
        if (data.id_of(run) == id)
            for (std::size_t k = 0; k < run.count; ++k) lines.push_back(data.file_line(run.first + k));
    return lines;
}

}  // namespace

// Judges each animal once, at its first run and on the rows of that run. A second run is enough to
// leave the animal out, so its rows are not checked here. Animals keep the order in which they
// first appear.
AnimalListing list_animals(const DataRows& data) {
    AnimalListing out;
    out.names = data.names();
    // The first two runs of each identifier: an animal whose rows do not
    // follow each other is told at its first run and passed over after.
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> runs_of;
    runs_of.reserve(data.runs().size());
    const std::size_t none = data.runs().size();
    for (std::size_t j = 0; j < data.runs().size(); ++j) {
        // try_emplace leaves an existing entry alone, so the first run stays recorded; the second
        // is filled in once and later runs change nothing. The number of runs serves as the mark
        // for no second run.
        const auto [it, first] = runs_of.try_emplace(data.id_of(data.runs()[j]), j, none);
        if (!first && it->second.second == none) it->second.second = j;
    }
    for (std::size_t j = 0; j < data.runs().size(); ++j) {
        const DataRows::Run& run = data.runs()[j];
        const std::string_view id = data.id_of(run);
        const auto [first_run, second_run] = runs_of.at(id);
        if (first_run != j && !id.empty()) continue;
        std::string why;  // the first failing record of the animal
        // Only the first reason is kept, since later ones are often mere consequences of it. The
        // loop over the rows goes on all the same.
        const auto fail = [&](std::size_t row, const std::string& reason) {
            if (why.empty()) why = data_line_notice({}, data.file_line(row), reason);
        };
        int previous_age = 0;
        std::size_t previous_row = 0;
        double cumulative = 0;
        bool weighed = false;     // a record with a body weight above 0
        bool out_of_order = false;  // the failing record's age does not follow the one before, or the rows split
        std::string bad_weight;   // the first weight that did not read
        for (std::size_t k = 0; k < run.count; ++k) {
            const std::size_t row = run.first + k;
            const DataRecord rec = data[row];
            int age = 0;
            double intake = 0;
            // Skipping the rest leaves previous_age at an older row. That does no harm, because a
            // reason is now set and the test of consecutive ages asks for none.
            if (!parse_whole_number(rec.age, age)) {
                fail(row, bad_age_reason(rec.age));
                continue;
            }
            // An intake of exactly 0 counts as missing data, just like one that does not read. The
            // sum is taken in the units of the file, and its message is set without fail because
            // it already names the line.
            if (!parse_data_number(rec.intake, data.number_styles().intake, intake))
                fail(row, bad_intake_reason(rec.intake));
            else if (intake == 0)
                fail(row, "the feed intake is 0");
            else if (cumulative += intake; !std::isfinite(cumulative) && why.empty())
                why = too_large_sum_reason(data.file_line(row));
            // The first record may have any age; after it each age must be one more than the last.
            // Ages 21, 22, 23 pass, while 21, 23 and 21, 21 do not.
            if (k > 0 && age != previous_age + 1 && why.empty()) {
                fail(row, not_the_next_day_reason(data, run, row, age, previous_age, previous_row));
                out_of_order = true;
            }
            previous_age = age;
            previous_row = row;
            // A weight never leaves an animal out. One readable weight above 0 is enough for
            // weighed, and the first unreadable one is kept to explain an animal that has none.
            const RowWeight w = row_weight(rec.weights, data.number_styles());
            if (w.kind == RowWeight::Kind::read && w.value > 0)
                weighed = true;
            else if (w.kind == RowWeight::Kind::unreadable && bad_weight.empty())
                bad_weight = data_line_notice({}, data.file_line(row), bad_weight_reason(w));
        }
        // Rows without an identifier belong to no animal, so they are neither listed nor counted
        // as left out.
        if (id.empty()) continue;
        // A fault found in the first run takes precedence over the split, as it stands earlier in
        // the file.
        if (second_run != none && why.empty()) {
            why = split_animal_reason(data, run, data.runs()[second_run]);
            out_of_order = true;
        }
        // Rows that do not follow one another as one animal's, on lines read
        // in two encodings: sorting them would merge what may be two animals.
        if (out_of_order && !data.line_encodings().empty())
            if (std::string two = two_encodings_reason(id, animal_lines(data, id), data.line_encodings());
                !two.empty())
                why = std::move(two);
        // The counter passed in also sets the flag beyond_listing: comparing its address shows
        // whether the animal was left out for lack of room in the list.
        const auto leave_out = [&](const char* log_reason, std::string reason, int& count) {
            out.log.push_back(std::string(id) + " discarded - " + log_reason);
            out.left_out_animals.push_back({std::string(id), std::move(reason), &count == &out.too_many_animals});
            ++count;
        };
        // The order decides which counter an animal falls under. Faulty records come first, then
        // too many days, then a full list, so an animal left out for its records takes no place in
        // the list and is never counted as beyond it.
        if (!why.empty())
            leave_out("missing data", why, out.missing_data);
        else if (run.count > static_cast<std::size_t>(max_record_days))
            leave_out("more than 499 days", "more than " + std::to_string(max_record_days) + " days of records",
                      out.too_many_days);
        else if (out.ids.size() >= static_cast<std::size_t>(max_listed_animals))
            leave_out("more than 999 animals", "beyond the first " + std::to_string(max_listed_animals) + " animals",
                      out.too_many_animals);
        else {
            // An animal without a usable weight is still listed, and is noted in without_weight
            // besides.
            out.ids.emplace_back(id);
            if (!weighed)
                out.without_weight.push_back(
                    {std::string(id),
                     bad_weight.empty() ? std::string("no row has a body weight in WEIGHT or WEIGHT_NA") : bad_weight});
        }
    }
    return out;
}

namespace {
std::string animals_text(int n) { return std::to_string(n) + (n == 1 ? " animal" : " animals"); }
}  // namespace

// Builds one line: the totals, the reasons with their counts, and up to named animals with their
// own reasons. With nothing left out it is empty, which listing_note relies on.
std::string left_out_note(const AnimalListing& listing, std::size_t named) {
    if (listing.left_out() == 0) return {};
    std::string reasons;
    auto add = [&](int n, const std::string& why) {
        if (n == 0) return;
        if (!reasons.empty()) reasons += ", ";
        reasons += std::to_string(n) + " " + why;
    };
    add(listing.missing_data, "with days missing, repeated, out of order or unreadable");
    add(listing.too_many_days, "with more than " + std::to_string(max_record_days) + " days");
    add(listing.too_many_animals, "beyond the first " + std::to_string(max_listed_animals));
    std::string note = animals_text(listing.animals()) + " in the data file, " + std::to_string(listing.left_out()) +
                       " left out (" + reasons + ")";
    // The animals beyond the first 999 are counted, not named: they say
    // nothing of their records.
    std::vector<const LeftOutAnimal*> all;
    // The pointers refer to entries of listing and are used only within this call.
    for (const LeftOutAnimal& a : listing.left_out_animals)
        if (!a.beyond_listing) all.push_back(&a);
    if (named == 0 || all.empty()) return note;
    note += ": ";
    for (std::size_t i = 0; i < all.size() && i < named; ++i) {
        if (i > 0) note += ", ";
        note += listing.names(all[i]->id) + " (" + all[i]->reason + ")";
    }
    // With 5 animals to name and named at 3, three are written out, followed by "and 2 more" and
    // the hint where all are named.
    if (all.size() > named) note += " and " + std::to_string(all.size() - named) + " more";
    return note + (all.size() > named ? ", all named in the notices of the main window" : "");
}

// Gives one notice for each animal left out for its own records, in the order of the listing, and
// a single notice for all those beyond the list.
std::vector<std::string> left_out_notices(const AnimalListing& listing, std::string_view data_file) {
    std::vector<std::string> out;
    const std::string file = notice_file_name(data_file);
    const LeftOutAnimal* first_beyond = nullptr;
    const LeftOutAnimal* last_beyond = nullptr;
    std::size_t beyond_at = 0;
    for (const LeftOutAnimal& a : listing.left_out_animals) {
        if (a.beyond_listing) {
            if (!first_beyond) {
                first_beyond = &a;
                // Remembers how many notices stood before the first animal beyond the list. The
                // joint notice is inserted there at the end, when the last such animal is known,
                // and so keeps its place in file order.
                beyond_at = out.size();
            } else {
                last_beyond = &a;
            }
            continue;
        }
        out.push_back(file + ": animal " + listing.names(a.id) + " is left out of the parameter estimation: " +
                      a.reason);
    }
    if (first_beyond) {
        // However many animals the file holds beyond the list, one notice.
        const int n = listing.too_many_animals;
        const std::string limit = std::to_string(max_listed_animals);
        std::string notice = file + ": " + animals_text(n) + " after the first " + limit + (n == 1 ? " is" : " are") +
                             " left out of the parameter estimation, as at most " + limit +
                             " animals can be listed: " + listing.names(first_beyond->id);
        // One animal is named alone, two are joined by "and", and more are given as a span from
        // the first to the last.
        if (last_beyond) notice += (n == 2 ? " and " : " to ") + listing.names(last_beyond->id);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(beyond_at),
                   notice + ". Split the file into files of at most " + limit + " animals to fit them all.");
    }
    return out;
}

std::string listing_note(const AnimalListing& listing, std::size_t named) {
    std::string note = left_out_note(listing, named);
    const auto& none = listing.without_weight;
    if (none.empty()) return note;
    // Without a note on animals left out, the total has not been stated yet and has to open the
    // text; otherwise this part only follows after a semicolon.
    note += note.empty() ? animals_text(listing.animals()) + " in the data file, " : std::string("; ");
    note += std::to_string(none.size()) + " without a readable body weight (fitted on feed intake alone)";
    if (named == 0) return note;
    note += ": ";
    for (std::size_t i = 0; i < none.size() && i < named; ++i) {
        if (i > 0) note += ", ";
        note += listing.names(none[i].id) + " (" + none[i].reason + ")";
    }
    if (none.size() > named)
        note += " and " + std::to_string(none.size() - named) + " more, all named in the notices of the main window";
    return note;
}

std::vector<std::string> listing_notices(const AnimalListing& listing, std::string_view data_file) {
    // Animals left out come first, then those fitted without a weight; the two groups do not
    // overlap, as only listed animals enter without_weight.
    std::vector<std::string> out = left_out_notices(listing, data_file);
    for (const LeftOutAnimal& a : listing.without_weight)
        out.push_back(notice_file_name(data_file) + ": animal " + listing.names(a.id) +
                      " has no readable body weight and is fitted on its feed intake alone: " + a.reason);
    return out;
}

std::string listing_cut_message(const AnimalListing& listing, std::string_view data_file) {
    // Speaks only of the two limits on size. Animals left out for faulty records do not bring up
    // this message, though they are part of the total it states.
    if (listing.too_many_days == 0 && listing.too_many_animals == 0) return {};
    std::string text = "The data file " + std::string(data_file) + " holds " + animals_text(listing.animals()) +
                       "; not all of them can be fitted.\r\n";
    if (listing.too_many_animals > 0)
        text += "\r\n" + animals_text(listing.too_many_animals) + " after the first " +
                std::to_string(max_listed_animals) + " are left out: at most " + std::to_string(max_listed_animals) +
                " animals can be listed. Split the file into files of at most " +
                std::to_string(max_listed_animals) + " animals to fit them all.";
    if (listing.too_many_days > 0)
        text += "\r\n" + animals_text(listing.too_many_days) + " with more than " + std::to_string(max_record_days) +
                " days of records " + (listing.too_many_days == 1 ? "is" : "are") +
                " left out: the model runs at most " + std::to_string(max_record_days) + " days.";
    return text;
}

// Collects every row of the animal from all its runs, in file order, into arrays counted from 1.
// Gaps, repeated days and intakes of 0 are not refused here; that is the work of list_animals.
AnimalRecords read_animal_records(const DataRows& data, std::string_view sID, Species species) {
    // Broiler weights and intakes are divided by 1000, so a weight of 2500 is stored as 2.5; other
    // species keep the values of the file.
    const double scale = species == Species::broiler ? 1000.0 : 1.0;
    AnimalRecords r;
    int d = 1;
    double cumulative = 0;
    // Record d from one data line.
    const auto read = [&](const DataRecord& rec, std::size_t row) {
        // d is the record about to be written, so the test stands before the first store and lets
        // exactly max_record_days records through.
        if (d > max_record_days)
            throw RangeError("Animal " + data.names()(sID) + " has more than " + std::to_string(max_record_days) +
                             " records");
        int age = 0;
        if (!parse_whole_number(rec.age, age))
            throw ConversionError("'" + std::string(rec.age) + "' is not a valid age of animal " + data.names()(sID));
        r.Agem[d] = age;
        r.Agemm[d] = age;

        const RowWeight bw = row_weight(rec.weights, data.number_styles());
        // A weight that does not read is stored as 0 and not counted, so countBWm, not the 0,
        // tells how many weights were read.
        if (bw.kind == RowWeight::Kind::read) {
            r.BWm[d] = bw.value / scale;
            ++r.countBWm;
        } else {
            r.BWm[d] = 0;
        }
        r.BWmm[d] = r.BWm[d];

        double fi = 0;
        // An unreadable intake sets both values of the day to 0 but leaves the running sum alone.
        // With a scale of 1, intakes of 100, unreadable and 120 give FIm 100, 0 and 220.
        if (parse_data_number(rec.intake, data.number_styles().intake, fi)) {
            fi /= scale;
            cumulative += fi;
            if (!std::isfinite(cumulative))
                throw ConversionError("Animal " + data.names()(sID) + ": " +
                                      too_large_sum_reason(data.file_line(row)) +
                                      "; its records cannot be used.");
            r.FId[d] = fi;
            r.FIm[d] = cumulative;
            ++r.countFIm;
        } else {
            r.FId[d] = 0;
            r.FIm[d] = 0;
        }
        ++d;
    };
    for (const DataRows::Run& run : data.runs())
        if (data.id_of(run) == sID)
            for (std::size_t k = 0; k < run.count; ++k) read(data[run.first + k], run.first + k);
    // d points one past the last record by now.
    r.data_length = d - 1;
    // An identifier with no rows has no first record to take values from, so the starting values
    // stay as constructed and data_length is 0.
    if (r.data_length > 0) {
        r.BW_init = r.BWmm[1];
        r.Age_init = r.Agemm[1];
        // Counts days by age with both ends included: ages 21 to 120 give 100. It equals
        // data_length only when the ages have no gap or repeat.
        r.duration = r.Agemm[r.data_length] - r.Agemm[1] + 1;
    }
    r.BW_final = 0;
    return r;
}

}  // namespace kv::fitting

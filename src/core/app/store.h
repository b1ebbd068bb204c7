#pragma once
// The data that the main window shares with every tool window for the whole
// run: data sets and animal lists, the feed table, the fitted-parameter
// tables of both species and a few flags. One instance, owned by the main
// window; windows read and write its fields directly.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/feed_type.h"
#include "app/file_as_read.h"
#include "app/one_based.h"
#include "app/plan.h"

namespace kv {

struct PlanChange;  // feeds/plan_editing.h
struct FeedChange;  // feeds/feed_editing.h

inline constexpr int max_animal_no = 1000;
inline constexpr int max_feed_size = 100;
inline constexpr bool measured_const = false;

// An unsorted list of lines that ignores a line it already holds. The
// duplicate test looks the line up by its hash, so filling a list costs
// constant time per line however long the list grows.
class StringList {
public:
    // Adds the line unless it is already present; returns whether it was added.
    bool add(std::string line) {
        const std::size_t h = std::hash<std::string>{}(line);
        const auto [first, last] = index_.equal_range(h);
        for (auto it = first; it != last; ++it)
            if (lines_[it->second] == line) return false;
        index_.emplace(h, lines_.size());
        lines_.push_back(std::move(line));
        return true;
    }
    void clear() {
        lines_.clear();
        index_.clear();
    }
    int count() const { return static_cast<int>(lines_.size()); }
    // 0-based, as string lists count.
    const std::string& operator[](int i) const {
        if (i < 0 || i >= count()) throw RangeError("List index out of bounds (" + std::to_string(i) + ")");
        return lines_[static_cast<std::size_t>(i)];
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool operator==(const StringList& other) const { return lines_ == other.lines_; }

private:
    std::vector<std::string> lines_;
    std::unordered_multimap<std::size_t, std::size_t> index_;  // hash of a line -> its position
};

// What the program says in the main window's notices, from wherever it
// happens (a save of vdemo.ini that changes the file's encoding, in any
// window): post() hands a notice to the listener the main window set, or
// keeps it until one listens.
class NoticeBoard {
public:
    void post(std::string notice) {
        if (notice.empty()) return;
        if (listener_)
            listener_(notice);
        else
            waiting_.push_back(std::move(notice));
    }
    // From now on every notice goes to `listener`, those waiting first.
    void listen(std::function<void(const std::string&)> listener) {
        listener_ = std::move(listener);
        if (!listener_) return;
        std::vector<std::string> waiting;
        waiting.swap(waiting_);
        for (const std::string& n : waiting) listener_(n);
    }
    // The notices posted while no one listened.
    const std::vector<std::string>& waiting() const { return waiting_; }

private:
    std::function<void(const std::string&)> listener_;
    std::vector<std::string> waiting_;
};

// Where the windows hear of what another program changed in the plans file
// or in feed.csv, found wherever the program reads the file again
// (feeds/file_changes.h), each change once: the main window listens and
// tells its windows as after a change made in the editors. The store's
// fits have followed each change before it is handed on; without a
// listener nothing more is done.
struct OutsideChanges {
    // A plan changed, added or deleted in the plans file; `plans` (`size` of
    // them) as the file holds them now.
    std::function<void(const PlanChange&, const PlanTable& plans, int size)> plans;
    // A feed changed, added or deleted in feed.csv; the store's feed table
    // holds the file as it is now.
    std::function<void(const FeedChange&)> feeds;
};

// One fitted row: Precocity, meanPD, FI50, FI100, BW_init, residual sum of
// squares, plan index, first age, simulation length.
using ParRow = OneBased<double, 9>;
using ParTable = OneBased<ParRow, max_animal_no>;
using IdTable = OneBased<std::string, max_animal_no>;

// Where each of a fit's five parameters ended against the limits it was
// fitted within (elements 1..5; 0 unused): 0 inside, -1 on its lower limit,
// +1 on its upper limit.
struct LimitSides {
    std::array<int, 6> side{};
    bool any() const {
        for (std::size_t k = 1; k <= 5; ++k)
            if (side[k] != 0) return true;
        return false;
    }
    bool operator==(const LimitSides&) const = default;
};
using LimitTable = OneBased<LimitSides, max_animal_no>;

// The texts of an estimation window's fifteen parameter edits: the initial
// value, lower and upper limit of the five parameters (elements 1..5), kept
// exactly as typed or read (the broiler's BW_init in g).
struct ParameterTexts {
    OneBased<std::string, 5> initial;
    OneBased<std::string, 5> lower;
    OneBased<std::string, 5> upper;
    bool operator==(const ParameterTexts&) const = default;
};

// The limits of the five parameters as the limit edits of an estimation
// window name them (elements 1..5; the broiler's BW_init in g).
struct LimitTexts {
    OneBased<std::string, 5> lower;
    OneBased<std::string, 5> upper;
    bool operator==(const LimitTexts&) const = default;
};
// The limits a fit was made under, shared by the fits of one set of limits.
using MadeUnder = std::shared_ptr<const LimitTexts>;
using MadeUnderTable = OneBased<MadeUnder, max_animal_no>;

// What the estimation window of a species took last in this run. Its limits
// are the limits in use: every window judges the fits of the species by
// them, and the estimation window opened again starts from them, whatever
// another program (another copy of this one) wrote into vdemo.ini meanwhile.
struct HeldEdits {
    ParameterTexts edits;    // the edits as the window took them last
    ParameterTexts as_read;  // as vdemo.ini held them when the window read or last wrote them
    LimitTexts limits() const { return {edits.lower, edits.upper}; }
};

struct Store {
    StringList ID_List;
    StringList Broiler_ID_List;
    std::string Animal_fname;
    std::string Broiler_fname;
    int BroilerSex = 1;  // 1 male, 0 female

    int estimation_NO = 0;
    int estimation_NO_Broiler = 0;

    ParTable ParT;
    IdTable ParIDT;
    IdTable ParID1T;
    int ParT_size = 0;
    // The limits each fitted row of ParT ended on (read where ParIDT is not empty).
    LimitTable ParLimitT;
    // The limits each fitted row of ParT was made under (null for a row that
    // no fit of this run filled).
    MadeUnderTable ParMadeUnderT;
    // What the pig estimation window took last (none before it first opened).
    std::optional<HeldEdits> EstimationEdits;

    ParTable ParT_Broiler;
    IdTable ParIDT_Broiler;
    IdTable ParID1T_Broiler;
    int ParT_size_Broiler = 0;
    LimitTable ParLimitT_Broiler;
    MadeUnderTable ParMadeUnderT_Broiler;
    std::optional<HeldEdits> EstimationEdits_Broiler;

    // Plan index of the last accepted fit, one per species so that a pig
    // window never picks up the plan of a broiler fit.
    int FeedSequence_itemindex = 0;
    int FeedSequence_itemindex_Broiler = 0;

    int sequence_size = 0;

    OneBased<feed_type, max_feed_size> feedT;
    int feed_size = 0;
    // feed.csv did not read whole at start-up: line feed_unread_line (the
    // first one that did not read) is an unread feed in feedT, or feedT holds
    // only the feeds before it (a table too long; 0: the file could not be
    // read at all). Writing the table back would not write what the file
    // holds, so nothing writes feed.csv, or a plan from this table, while
    // it is set.
    bool feed_table_partial = false;
    int feed_unread_line = 0;
    // feed.csv as feedT was read from it (or last written): a save writes
    // only over the file as it was read, and the feed editor reads the file
    // again when it opens where it changed since.
    FileAsRead feed_file_read;
    // The plans file as the program last read or wrote it (at start-up, in
    // the plan editor, or for a feed saved or deleted): every reading again
    // tells the windows what changed in it since (feeds/file_changes.h).
    FileAsRead plans_file_read;

    bool separator_dot = true;
    bool measured = measured_const;
    std::string sTitle;
    bool formActive = false;

    NoticeBoard notices;
    OutsideChanges outside_changes;
};

}  // namespace kv

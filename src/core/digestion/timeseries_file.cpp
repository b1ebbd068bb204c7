/*
 * Writes a run's series as semicolon-separated text. The column list is assembled once per species
 * from fixed blocks, and both the header and the lines walk that same list, so names and values
 * stay aligned. For each column held_at decides, from the series name, over which points the
 * values count. write_timeseries turns that into a range per column, then builds each line in a
 * reused buffer through format_general_to, leaving a field empty outside its range. The file takes
 * its final name only at the closing commit.
 */
#include "digestion/timeseries_file.h"

#include <charconv>
#include <cmath>

#include "app/text_file.h"

namespace kv::digestion {
namespace {

// clang-format off
const std::vector<S> intake = {
    S::QDMINT, S::QAAINT, S::QPROINT, S::QLIPINT, S::QSSINT, S::QSTINT, S::QDFINT, S::QUFINT,
    S::QCAamnsINT, S::QCAvnsINT, S::QCAsINT, S::QPPINT, S::QNPPnsINT, S::QNPPsINT, S::QRESINT};
// These 21 columns and the 7 of gizzard_minerals go only into a chicken file, which accounts for
// the 28 columns between 283 and 311. Adding a series here changes the chicken layout alone.
const std::vector<S> crop = {
    S::FCAamnsCROSTO, S::FCAvnsCROSTO, S::FCAsCROSTO, S::FPPnsCROSTO, S::FPPsCROSTO, S::FNPPnsCROSTO, S::FNPPsCROSTO,
    S::DvpPPCRO, S::DmpPPCRO, S::DPPCRO, S::SPPCRO, S::SCACRO, S::IPPCRO, S::pHCRO,
    S::QCAamnsCRO, S::QCAvnsCRO, S::QCAsCRO, S::QPPnsCRO, S::QPPsCRO, S::QNPPnsCRO, S::QNPPsCRO};
const std::vector<S> secretions_sto = {S::ENPNSTO, S::EPROSTO, S::QDMSTO};
const std::vector<S> gizzard_minerals = {
    S::QCAamnsGIZ, S::QCAvnsGIZ, S::QCAsGIZ, S::QPPnsGIZ, S::QPPsGIZ, S::QNPPnsGIZ, S::QNPPsGIZ};
const std::vector<S> stomach = {
    S::QAASTO, S::QNPNSTO, S::QPROSTO, S::QFASTO, S::QLIPSTO, S::QSSSTO,
    S::QSTSTO, S::QDFSTO, S::QUFSTO, S::QCAamnsSTO, S::QCAvnsSTO, S::QCAsSTO,
    S::QPPnsSTO, S::QPPsSTO, S::QNPPnsSTO, S::QNPPsSTO, S::QRESSTO,
    S::FDMSTOSI1,
    S::FAASTOSI1, S::FNPNSTOSI1, S::FPROSTOSI1, S::FFASTOSI1, S::FLIPSTOSI1,
    S::FSSSTOSI1, S::FSTSTOSI1, S::FUFSTOSI1, S::FDFSTOSI1, S::FCAamnsSTOSI1,
    S::FCAvnsSTOSI1, S::FCAsSTOSI1, S::FPPnsSTOSI1, S::FPPsSTOSI1, S::FNPPnsSTOSI1,
    S::FNPPsSTOSI1, S::FRESSTOSI1};
const std::vector<S> pig_phytate = {
    S::DPROSTO, S::DLIPSTO, S::DSTSTO, S::DPPSTO, S::DvpPPSTO, S::DmpPPSTO, S::SCASTO, S::SPPSTO, S::IPPSTO, S::pHSTO};
// Same length and same order as pig_phytate, so a column after this block sits at the same offset
// from it in both layouts. The first three entries stay STO because protein, lipid and starch
// breakdown is computed in one common pool for the chicken too.
const std::vector<S> gizzard_phytate = {
    S::DPROSTO, S::DLIPSTO, S::DSTSTO, S::DPPGIZ, S::DvpPPGIZ, S::DmpPPGIZ, S::SCAGIZ, S::SPPGIZ, S::IPPGIZ, S::pHGIZ};
const std::vector<S> tail = {
    S::EAASI1, S::ENPNSI1, S::EPROSI1, S::ELIPSI1, S::ECASI1, S::ENPPSI1,
    S::QDMSI1,
    S::QAASI1, S::QNPNSI1, S::QPROSI1, S::QFASI1, S::QLIPSI1, S::QSSSI1,
    S::QSTSI1, S::QDFSI1, S::QUFSI1, S::QCAnsSI1, S::QCAsSI1, S::QPPnsSI1,
    S::QPPsSI1, S::QNPPnsSI1, S::QNPPsSI1, S::QRESSI1,
    S::FDMSI1SI2,
    S::FAASI1SI2, S::FNPNSI1SI2, S::FPROSI1SI2, S::FFASI1SI2, S::FLIPSI1SI2,
    S::FSSSI1SI2, S::FSTSI1SI2, S::FUFSI1SI2, S::FDFSI1SI2, S::FCAnsSI1SI2,
    S::FCAsSI1SI2, S::FPPnsSI1SI2, S::FPPsSI1SI2, S::FNPPnsSI1SI2, S::FNPPsSI1SI2,
    S::FRESSI1SI2,
    S::DPROSI1, S::DLIPSI1, S::DSTSI1,
    S::AAASI1, S::AFASI1, S::ASSSI1, S::ACASI1, S::ANPPSI1,
    S::ENPNSI2, S::EPROSI2, S::ELIPSI2,
    S::QDMSI2,
    S::QAASI2, S::QNPNSI2, S::QPROSI2, S::QFASI2, S::QLIPSI2, S::QSSSI2, S::QSTSI2,
    S::QDFSI2, S::QUFSI2, S::QCAnsSI2, S::QCAsSI2, S::QPPnsSI2, S::QPPsSI2,
    S::QNPPnsSI2, S::QNPPsSI2, S::QRESSI2,
    S::FDMSI2LIC,
    S::FAASI2LIC, S::FNPNSI2LIC, S::FPROSI2LIC, S::FFASI2LIC, S::FLIPSI2LIC,
    S::FSSSI2LIC, S::FSTSI2LIC, S::FUFSI2LIC, S::FDFSI2LIC, S::FCAnsSI2LIC,
    S::FCAsSI2LIC, S::FPPnsSI2LIC, S::FPPsSI2LIC, S::FNPPnsSI2LIC, S::FNPPsSI2LIC,
    S::FRESSI2LIC,
    S::DPROSI2, S::DLIPSI2, S::DSTSI2,
    S::ICASI2, S::INPPSI2,
    S::AAASI2, S::ANPNSI2, S::AFASI2, S::ASSSI2, S::ACASI2, S::ANPPSI2,
    S::ENPNLIC, S::EPROLIC,
    S::QDMLIC,
    S::QAALIC, S::QNPNLIC, S::QPROLIC, S::QFALIC, S::QLIPLIC, S::QVFALIC, S::QSSLIC,
    S::QSTLIC, S::QDFLIC, S::QUFLIC, S::QCAnsLIC, S::QCAsLIC, S::QPPnsLIC, S::QPPsLIC,
    S::QNPPnsLIC, S::QNPPsLIC, S::QRESLIC, S::QMICLIC,
    S::FDMLICFEC,
    S::FAALICFEC, S::FNPNLICFEC, S::FPROLICFEC, S::FFALICFEC, S::FLIPLICFEC,
    S::FVFALICFEC, S::FSSLICFEC, S::FSTLICFEC, S::FUFLICFEC, S::FDFLICFEC,
    S::FCAnsLICFEC, S::FCAsLICFEC, S::FPPnsLICFEC, S::FPPsLICFEC, S::FNPPnsLICFEC,
    S::FNPPsLICFEC, S::FRESLICFEC, S::FMICLICFEC,
    S::DAALIC, S::DPROLIC, S::DLIPLIC, S::DSTLIC, S::DDFLIC,
    S::ANPNLIC, S::AVFALIC,
    S::UAALIC, S::UNPNLIC, S::UFALIC, S::PRVFALIC, S::USSLIC,
    S::GMICLIC,
    S::APPILEDIGDM, S::APPILEDIGOM,
    S::APPILEDIGCP, S::APPILEDIGTOTN, S::APPILEDIGTOTLIP,
    S::APPILEDIGCA, S::APPILEDIGPHO, S::APPILEDIGSUG, S::APPILEDIGEN, S::APPILEDIGST,
    S::APPFECDIGDM, S::APPFECDIGOM,
    S::APPFECDIGCP, S::APPFECDIGTOTN, S::APPFECDIGTOTLIP, S::APPFECDIGFIB,
    S::APPFECDIGCA, S::APPFECDIGPHO, S::APPFECDIGSUG, S::APPFECDIGEN, S::APPFECDIGST,
    S::TRUILEDIGDM, S::TRUILEDIGOM,
    S::TRUILEDIGCP, S::TRUILEDIGTOTN, S::TRUILEDIGTOTLIP,
    S::TRUILEDIGCA, S::TRUILEDIGPHO, S::TRUILEDIGSUG, S::TRUILEDIGEN, S::TRUILEDIGST,
    S::TRUFECDIGDM, S::TRUFECDIGOM,
    S::TRUFECDIGCP, S::TRUFECDIGTOTN, S::TRUFECDIGTOTLIP, S::TRUFECDIGFIB,
    S::TRUFECDIGCA, S::TRUFECDIGPHO, S::TRUFECDIGSUG, S::TRUFECDIGEN, S::TRUFECDIGST,
    S::PDIGCAFEED, S::PDIGPHOFEED,
    S::AAATDT, S::ANPNTDT, S::AFATDT, S::AVFATDT, S::ASSTDT, S::ACATDT, S::ANPPTDT,
    S::AAATDT_cumul, S::ANPNTDT_cumul, S::AFATDT_cumul, S::AVFATDT_cumul,
    S::ASSTDT_cumul, S::ACATDT_cumul, S::ANPPTDT_cumul,
    S::QUDMSTO, S::QUDMSI, S::QUDMLIC, S::QUDMTDT,
    S::QUDMSTO_cumul, S::QUDMSI_cumul, S::QUDMLIC_cumul, S::QUDMTDT_cumul,
    S::TTTDT, S::TTSTO, S::TTSI, S::TTLIC};
// clang-format on

std::vector<S> columns(bool chicken) {
    // The order of the inserts is the column order of the file: readers that address columns by
    // position depend on it.
    std::vector<S> c = intake;
    if (chicken) c.insert(c.end(), crop.begin(), crop.end());
    c.insert(c.end(), secretions_sto.begin(), secretions_sto.end());
    if (chicken) c.insert(c.end(), gizzard_minerals.begin(), gizzard_minerals.end());
    c.insert(c.end(), stomach.begin(), stomach.end());
    const auto& phytate = chicken ? gizzard_phytate : pig_phytate;
    c.insert(c.end(), phytate.begin(), phytate.end());
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// Writes the general form of v at out (at least 32 bytes free); returns the
// end of what was written.
char* format_general_to(char* out, double v, char sep) {
    auto put = [&out](std::string_view t) {
        for (char ch : t) *out++ = ch;
    };
    // A point without value is an empty field: R, pandas and spreadsheets
    // all read that as missing (a text such as NAN makes them read the whole
    // column as text).
    if (std::isnan(v)) return out;
    // Infinities, like the missing value above, must leave before the digit loop: to_chars writes
    // them without an exponent, and that loop stops only at an 'e'.
    if (std::isinf(v)) {
        put(v < 0 ? "-INF" : "INF");
        return out;
    }
    if (v == 0) {
        *out++ = '0';
        return out;
    }
    // d.dddddddddddddde[+-]x: the value rounded to 15 significant digits.
    char buf[40];
    // The sign is dropped here and put back later, so the buffer starts with a digit. Rounding may
    // carry into the exponent: 9.999999999999999 comes out as 1.00000000000000e+01, already
    // normalised, so no later step has to handle a carry.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    char digits[16];
    int n = 0;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    while (n > 1 && digits[n - 1] == '0') --n;
    ++p;
    // Scientific form carries an exponent sign even when positive, hence the unconditional skip
    // after it. The loop below ends at res.ptr because to_chars writes no terminating zero.
    const bool eneg = *p == '-';
    ++p;
    int exp10 = 0;
    for (; p < res.ptr; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (eneg) exp10 = -exp10;
    // 1234.5 gives digits 12345, exp10 = 3 and E = 4, so four digits stand before the separator
    // and one after it: 1234.5.
    const int E = exp10 + 1;  // the value is 0.d1d2... x 10^E
    if (v < 0) *out++ = '-';
    // E counts the digits before the separator, and the printed exponent is E - 1. For 0.000015
    // the digits are 15 and E is -4, so the result is 1.5E-5.
    if (E > 15 || E < -3) {
        *out++ = digits[0];
        // With one significant digit the separator is left out too: 1E20, not 1.E20.
        if (n > 1) {
            *out++ = sep;
            for (int i = 1; i < n; ++i) *out++ = digits[i];
        }
        *out++ = 'E';
        const auto r = std::to_chars(out, out + 8, E - 1);
        return r.ptr;
    }
    // 0.00012 has digits 12 and E = -3: a zero, the separator, three zeros, then 12.
    if (E <= 0) {
        *out++ = '0';
        *out++ = sep;
        for (int i = 0; i < -E; ++i) *out++ = '0';
        for (int i = 0; i < n; ++i) *out++ = digits[i];
        return out;
    }
    // Trailing zeros were stripped from digits, so whole numbers get them back here: 1200 has
    // digits 12 and E = 4, and two zeros fill positions 2 and 3.
    for (int i = 0; i < E; ++i) *out++ = i < n ? digits[i] : '0';
    if (n > E) {
        *out++ = sep;
        for (int i = E; i < n; ++i) *out++ = digits[i];
    }
    return out;
}

}  // namespace

std::string format_general(double v, char sep) {
    // The longest result has 22 characters: sign, 15 digits, separator, E and an exponent such as
    // -300.
    char buf[40];
    return std::string(buf, format_general_to(buf, v, sep));
}

const std::vector<S>& timeseries_columns(bool chicken) {
    // Both lists are built on the first call, whichever species is asked for, and the returned
    // reference stays valid afterwards. They copy from the vectors above, so the first call must
    // come after those are initialised, not from another file's static initialiser.
    static const std::vector<S> pig = columns(false), hen = columns(true);
    return chicken ? hen : pig;
}

std::string timeseries_header(bool chicken) {
    std::string h = "t;";
    for (S s : timeseries_columns(chicken)) {
        h += series_name(s);
        h += ';';
    }
    return h;
}

HeldAt held_at(S column) {
    // The match is on the name text, so a new series whose name happens to start or end like one
    // of these groups is blanked outside its range without further notice.
    const std::string_view n = series_name(column);
    if (n.starts_with("TT")) return HeldAt::last_point;
    if (n.ends_with("_cumul") || n.starts_with("APP") || n.starts_with("TRU") || n.starts_with("PDIG"))
        return HeldAt::last_day;
    return HeldAt::every_point;
}

void write_timeseries(const std::filesystem::path& file, const SeriesStore& s, const RunValues& run, bool chicken,
                      char sep) {
    const auto& cols = timeseries_columns(chicken);
    // Point i + 1 of a column is written where it holds a value of the run:
    // from..to of its points (1-based).
    struct Column {
        const double* data;
        int from, to;
    };
    // Resolved once per column, so the name tests do not run again for every line.
    std::vector<Column> data;
    for (S c : cols) {
        switch (held_at(c)) {
            case HeldAt::every_point: data.push_back({s.data(c), 1, times_size}); break;
            // PosLD is a 1-based point: with PosLD = 12961 the first filled line is minute 12960.
            case HeldAt::last_day: data.push_back({s.data(c), run.PosLD, times_size}); break;
            case HeldAt::last_point: data.push_back({s.data(c), run.H_stop + 1, run.H_stop + 1}); break;
        }
    }
    AtomicFileWriter out(file);
    out.write(timeseries_header(chicken) + "\r\n");
    // One line at a time into a buffer that holds any line (at most 32
    // characters per value).
    std::vector<char> line(32 * (data.size() + 2));
    for (int i = 0; i < times_size; ++i) {
        // The minute i belongs to point i + 1, stored at index i of each column's data. The minute
        // and the line end use the two spare slots of the buffer.
        char* p = std::to_chars(line.data(), line.data() + 16, i).ptr;
        *p++ = ';';
        for (const Column& c : data) {
            // The separator is written even when the value is skipped, which keeps the field count
            // equal to the header's.
            if (i + 1 >= c.from && i + 1 <= c.to) p = format_general_to(p, c.data[i], sep);
            *p++ = ';';
        }
        *p++ = '\r';
        *p++ = '\n';
        out.write(std::string_view(line.data(), static_cast<std::size_t>(p - line.data())));
    }
    // Has to be the last step: if a write throws earlier, this is not reached and the target keeps
    // its old content.
    out.commit();
}

}  // namespace kv::digestion

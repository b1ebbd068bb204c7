// Chart titles broken into lines that fit, shortened without losing their unit.
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

#include "ui/title_fit.h"

namespace kv::gui::ui {
namespace {

TEST(TitleFit, LinesFitAndTheUnitIsKept) {
    QFont font;
    font.setPixelSize(13);
    const QFontMetricsF fm(font);
    const QString title = "Cumulative absorption flow of amino acids in total digestive tract (g/d)";
    auto width = [&](const QString& s) { return int(std::ceil(fm.horizontalAdvance(s))) + 1; };
    struct Case {
        int width;
        int maxLines;
        QStringList lines;
    };
    const Case cases[] = {
        {width(title), 2, {title}},  // fits: unchanged
        {width("Cumulative absorption flow of amino acids in"), 2,
         {"Cumulative absorption flow of amino acids in", "total digestive tract (g/d)"}},
        // Three lines' worth in two: the words that fit, "…" and the unit.
        {width("Cumulative absorption flow of"), 2,
         {"Cumulative absorption flow of", "amino acids in total \u2026 (g/d)"}},
        {width("Cumulative absorption"), 1, {"Cumulative \u2026 (g/d)"}},
        {width("(g/d)"), 1, {"\u2026 (g/d)"}},  // narrower than anything but the unit
    };
    for (const auto& c : cases) {
        const QStringList lines = fitTitleLines(title, font, c.width, c.maxLines);
        EXPECT_EQ(lines, c.lines) << c.width;
        for (const QString& l : lines) {
            if (l != "\u2026 (g/d)") {
                EXPECT_LE(fm.horizontalAdvance(l), c.width) << l.toStdString();
            }
        }
    }
    // Without a unit the last word is kept; a word wider than the line stands alone.
    EXPECT_EQ(fitTitleLines("pH in the crop", font, width("pH in \u2026 crop"), 1), QStringList{"pH in \u2026 crop"});
    EXPECT_EQ(fitTitleLines("Insolubilisation flow", font, width("flow"), 3), (QStringList{"Insolubilisation", "flow"}));
    // A unit that would stand alone on the last line takes words along, the
    // last line no wider than the first.
    const QString si = "Hydrolysis flow of proteins in the small intestine 2 (g)";
    const int siWidth = width("Hydrolysis flow of proteins in the small intestine 2");
    const QStringList siLines = fitTitleLines(si, font, siWidth);
    ASSERT_EQ(siLines.size(), 2);
    EXPECT_EQ(siLines.join(' '), si);
    EXPECT_TRUE(siLines[1].endsWith(" 2 (g)")) << siLines[1].toStdString();
    EXPECT_LE(fm.horizontalAdvance(siLines[1]), fm.horizontalAdvance(siLines[0]));
    EXPECT_LE(fm.horizontalAdvance(siLines[0]), siWidth);
    EXPECT_TRUE(fitTitleLines("  ", font, 100).isEmpty());
    EXPECT_EQ(fitTitleHtml("a < b (g)", font, width("a < b (g)")), "a &lt; b (g)");
}

}  // namespace
}  // namespace kv::gui::ui

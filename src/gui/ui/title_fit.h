#pragma once
// Chart titles that read whole: a title wider than its chart is broken
// between words into lines, and one that needs more lines than it may have
// is shortened in its middle, never at its unit.
#include <QFont>
#include <QString>
#include <QStringList>

namespace kv::gui::ui {

// The lines of `text` that fit `width` pixels in `font`: words are kept
// whole and go on the next line when the line is full (a single word wider
// than the width stands alone). A text that needs more than `maxLines`
// lines keeps its first lines and, on the last, the end of the text: the
// unit in parentheses at its end, or else its last word, after "…" where the
// words in between were left out.
QStringList fitTitleLines(const QString& text, const QFont& font, int width, int maxLines = 2);

// The same lines as the rich text a chart title takes ("<br>" between them,
// the text escaped).
QString fitTitleHtml(const QString& text, const QFont& font, int width, int maxLines = 2);

class Chart;
// Gives chart c the title `caption` in the lines that fit the chart as it
// is now (fitTitleHtml over the width the title has: the chart less its
// margins, the margins of its layout and the title's own); call it again
// when the chart changes size.
void setFittedTitle(Chart* c, const QString& caption);

}  // namespace kv::gui::ui

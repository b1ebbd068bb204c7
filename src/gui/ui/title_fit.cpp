#include "ui/title_fit.h"

#include <QFontMetricsF>
#include <algorithm>

namespace kv::gui::ui {

namespace {

// Words of `words` from `from` on, as many as fit `width` on one line (at
// least one).
int lineEnd(const QStringList& words, int from, const QFontMetricsF& fm, double width) {
    QString line = words[from];
    int end = from + 1;
    while (end < words.size()) {
        const QString longer = line + ' ' + words[end];
        if (fm.horizontalAdvance(longer) > width) break;
        line = longer;
        ++end;
    }
    return end;
}

}  // namespace

QStringList fitTitleLines(const QString& text, const QFont& font, int width, int maxLines) {
    const QStringList words = text.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    const QFontMetricsF fm(font);
    const double w = std::max(width, 1);
    maxLines = std::max(maxLines, 1);
    QStringList lines;
    for (int from = 0; from < words.size();) {
        const int end = lineEnd(words, from, fm, w);
        lines << QStringList(words.mid(from, end - from)).join(' ');
        from = end;
    }
    if (lines.size() <= maxLines) return lines;

    // Too many lines: the last one shown ends with the text's unit (or last
    // word), after "…" in place of the words left out.
    int tailStart = words.size() - 1;
    if (words.last().endsWith(')'))
        while (tailStart > 0 && !words[tailStart].startsWith('(')) --tailStart;
    const QString tail = QStringList(words.mid(tailStart)).join(' ');
    QStringList kept;
    int from = 0;
    for (int n = 0; n < maxLines - 1 && from < tailStart; ++n) {
        const int end = std::min(lineEnd(words, from, fm, w), tailStart);
        kept << QStringList(words.mid(from, end - from)).join(' ');
        from = end;
    }
    QString last;
    int end = from;
    while (end < tailStart) {
        const QString longer = last.isEmpty() ? words[end] : last + ' ' + words[end];
        const QString ending = end + 1 < tailStart ? QString("\u2026 ") + tail : tail;
        if (fm.horizontalAdvance(longer + ' ' + ending) > w) break;
        last = longer;
        ++end;
    }
    const QString ending = end < tailStart ? QString("\u2026 ") + tail : tail;
    kept << (last.isEmpty() ? ending : last + ' ' + ending);
    return kept;
}

QString fitTitleHtml(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines = fitTitleLines(text, font, width, maxLines);
    for (QString& l : lines) l = l.toHtmlEscaped();
    return lines.join("<br>");
}

}  // namespace kv::gui::ui

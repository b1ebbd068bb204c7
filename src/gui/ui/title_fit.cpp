#include "ui/title_fit.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/chart.h"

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
    std::vector<int> starts;  // index of each line's first word
    for (int from = 0; from < words.size();) {
        const int end = lineEnd(words, from, fm, w);
        starts.push_back(from);
        lines << QStringList(words.mid(from, end - from)).join(' ');
        from = end;
    }
    if (lines.size() <= maxLines) {
        // A unit left alone on the last line reads as a stray mark under the
        // title's start: words of the line before move down to it while the
        // last line stays within the width and no wider than the one above.
        const int n = static_cast<int>(lines.size());
        if (n > 1 && words.last().endsWith(')')) {
            const int prev = starts[static_cast<std::size_t>(n - 2)];
            int last = starts[static_cast<std::size_t>(n - 1)];
            if (words[last].startsWith('(')) {
                while (last - 1 > prev) {
                    const QString down = QStringList(words.mid(last - 1)).join(' ');
                    const QString up = QStringList(words.mid(prev, last - 1 - prev)).join(' ');
                    if (fm.horizontalAdvance(down) > w || fm.horizontalAdvance(down) > fm.horizontalAdvance(up)) break;
                    --last;
                }
                lines[n - 2] = QStringList(words.mid(prev, last - prev)).join(' ');
                lines[n - 1] = QStringList(words.mid(last)).join(' ');
            }
        }
        return lines;
    }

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

void setFittedTitle(Chart* c, const QString& caption) {
    // The title spans the chart less its margins (which grow by a legend
    // docked beside the plot), less the margins of the chart's layout and
    // the title's own text margins: a wider line the chart would cut with
    // "...", unit and all.
    const QMargins m = c->chart()->margins();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    if (c->chart()->layout()) c->chart()->layout()->getContentsMargins(&left, &top, &right, &bottom);
    const int width = c->width() - m.left() - m.right() - static_cast<int>(std::ceil(left + right)) - 4;
    const QString fitted = fitTitleHtml(caption, c->chart()->titleFont(), width);
    if (c->title() != fitted) c->setTitle(fitted);
}

}  // namespace kv::gui::ui

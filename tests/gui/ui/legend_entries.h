#pragma once
// What a test reads of a chart's legend as it is drawn.
#include <QGraphicsTextItem>
#include <QLegend>
#include <functional>
#include <string>
#include <vector>

#include "ui/chart.h"

namespace kv::gui::ui::test {

// The texts of the legend of c as drawn: the visible text of each entry.
inline QList<QGraphicsTextItem*> legendTextItems(Chart* c) {
    QList<QGraphicsTextItem*> texts;
    std::function<void(QGraphicsItem*)> walk = [&](QGraphicsItem* it) {
        for (QGraphicsItem* child : it->childItems()) {
            if (!child->isVisible()) continue;
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(child))
                texts << t;
            else
                walk(child);
        }
    };
    walk(c->chart()->legend());
    return texts;
}

// What is wrong with the legend of c, entry by entry: an entry whose text is
// not shown whole (cut short with "..."), or whose text runs past the
// legend's frame or out of the chart. Empty when every entry reads in full.
inline std::vector<std::string> cutLegendEntries(Chart* c) {
    std::vector<std::string> faults;
    QLegend* l = c->chart()->legend();
    if (!l->isVisible()) return faults;
    const QList<QGraphicsTextItem*> texts = legendTextItems(c);
    const QRectF frame = l->sceneBoundingRect().adjusted(-1, -1, 1, 1);
    const QRectF view = c->mapToScene(c->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
    for (QAbstractSeries* s : c->allSeries()) {
        if (!c->legendEntryShown(s)) continue;
        const QString want = c->legendText(s);
        QGraphicsTextItem* shown = nullptr;
        for (QGraphicsTextItem* t : texts)
            if (t->toPlainText() == want) shown = t;
        if (!shown) {
            QStringList seen;
            for (QGraphicsTextItem* t : texts) seen << t->toPlainText();
            faults.push_back("\"" + want.toStdString() + "\" is not shown whole (the legend shows: " +
                             seen.join(" | ").toStdString() + ")");
            continue;
        }
        const QRectF r = shown->sceneBoundingRect();
        if (!frame.contains(r)) faults.push_back("\"" + want.toStdString() + "\" runs past the legend's frame");
        if (!view.contains(r)) faults.push_back("\"" + want.toStdString() + "\" runs out of the chart");
    }
    return faults;
}

}  // namespace kv::gui::ui::test

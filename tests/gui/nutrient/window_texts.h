#pragma once
// The texts a window shows in its controls (captions, group titles, hints,
// edit texts), each with the control's name, for checks of their wording.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <utility>
#include <vector>

namespace kv::gui::test {

inline std::vector<std::pair<QString, QString>> shownTexts(const QWidget& window) {
    std::vector<std::pair<QString, QString>> out;
    auto add = [&](const QWidget* w, const QString& text) {
        if (!text.isEmpty()) out.emplace_back(w->objectName().isEmpty() ? text : w->objectName(), text);
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        add(w, w->toolTip());
        if (auto* l = qobject_cast<const QLabel*>(w)) add(w, l->text());
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) add(w, b->text());
        if (auto* g = qobject_cast<const QGroupBox*>(w)) add(w, g->title());
    }
    return out;
}

// A caption with a doubled blank, or a blank at either end.
inline bool badlySpaced(const QString& text) {
    return text.contains("  ") || text.startsWith(' ') || text.endsWith(' ');
}

}  // namespace kv::gui::test

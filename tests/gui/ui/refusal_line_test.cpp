#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/refusal_line.h"

using namespace kv::gui::ui;

TEST(RefusalLine, RefusalDisablesMarksAndSaysWhyUntilCleared) {
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* edit = new QLineEdit(&w);
    auto* combo = new QComboBox(&w);
    auto* save = new QPushButton("Save", &w);
    auto* why = new RefusalLine(save, &w);
    for (QWidget* c : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo), static_cast<QWidget*>(save),
                       static_cast<QWidget*>(why)})
        lay->addWidget(c);
    w.show();
    EXPECT_FALSE(why->isVisible());

    why->refuse("The residue is negative.", {edit});
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), "The residue is negative.");
    EXPECT_TRUE(isMarkedRefused(edit));

    // A new refusal moves the frame to its own control.
    why->refuse("Diet 3 needs a condition.", {combo});
    EXPECT_FALSE(isMarkedRefused(edit));
    EXPECT_TRUE(isMarkedRefused(combo));
    // The frame follows the control's size and lets the mouse through.
    combo->resize(300, 40);
    bool found = false;
    for (auto* c : combo->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->size() == combo->size() && c->testAttribute(Qt::WA_TransparentForMouseEvents)) found = true;
    EXPECT_TRUE(found);

    why->clear();
    EXPECT_FALSE(why->isVisible());
    EXPECT_FALSE(why->refused());
    EXPECT_FALSE(isMarkedRefused(combo));
    EXPECT_FALSE(save->isEnabled());  // the window decides when it works again

    // A marked control that goes away leaves nothing dangling.
    auto* gone = new QLineEdit(&w);
    why->refuse("x", {gone});
    delete gone;
    why->clear();
}

TEST(RefusalLine, ALineWithNothingToSayNeverShows) {
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* save = new QPushButton("Save", &w);
    auto* why = new RefusalLine(save, &w);
    lay->addWidget(save);
    lay->addWidget(why);
    w.show();
    for (const QString& reason : {QString(), QString(" "), QString("\n"), QString("\r\n \n")}) {
        why->refuse(reason, {});
        EXPECT_FALSE(why->isVisible()) << reason.toStdString();
        why->setVisible(true);
        EXPECT_FALSE(why->isVisible()) << reason.toStdString();
        why->show();
        EXPECT_FALSE(why->isVisible()) << reason.toStdString();
    }
    // Line breaks around a reason are not shown as blank lines.
    why->refuse("\nThe file is write-protected.\n", {});
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), "The file is write-protected.");
}

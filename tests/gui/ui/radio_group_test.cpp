/*
 * Checks that a RadioGroup reports a choice through userSelected only when a user's click changes
 * it, and that -1 stands for no choice.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/radio_group.h"

using kv::gui::ui::RadioGroup;

TEST(RadioGroup, CodeSetsTheIndexSilentlyAndTheUserIsHeard) {
    RadioGroup g("Parameter");
    g.setItems({"Precocity", "meanPD", "FI50", "FI100", "BW_init"});
    g.setColumns(5);
    EXPECT_EQ(g.ItemIndex(), -1);
    QSignalSpy chosen(&g, &RadioGroup::userSelected);
    g.setItemIndex(2);
    EXPECT_EQ(g.ItemIndex(), 2);
    EXPECT_TRUE(g.button(2)->isChecked());
    EXPECT_EQ(chosen.size(), 0);

    g.show();
    QTest::mouseClick(g.button(4), Qt::LeftButton);
    QTest::mouseClick(g.button(4), Qt::LeftButton);  // no change, no signal
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 4);
    EXPECT_EQ(g.ItemIndex(), 4);

    // Clears the group so that no button stays checked, which a click cannot do.
    g.setItemIndex(-1);
    EXPECT_EQ(g.ItemIndex(), -1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.button(i)->isChecked());
    // The shorter list replaces the old one, so index 4 no longer has a button.
    g.setItems({"BW", "cFI"});
    EXPECT_EQ(g.ItemIndex(), -1);
    EXPECT_EQ(g.button(4), nullptr);
}

#include <gtest/gtest.h>

#include "app/main_window.h"

TEST(MainWindow, StartsWithEmptyStore) {
    kv::gui::TForm1 form;
    form.show();
    EXPECT_EQ(form.store().ParT_size, 0);
    EXPECT_EQ(form.store().feed_size, 0);
}

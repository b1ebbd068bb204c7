/*
 * Checks the in-place ascending sorts QSort and QSortM, whose bounds are inclusive indices into a
 * vector used from 1. QSortM carries a second vector of tags along with the values. Small cases
 * pin the range handling by hand, and a large one compares both routines with std::sort.
 */
#include "numlib/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "numlib_test_util.h"

using namespace kv::numlib;
using kv::numlib::testing::vec;

TEST(QSort, SmallCasesAndSubRanges) {
    TVector x = vec({3, 1, 2});
    QSort(x, 1, 3);
    EXPECT_EQ(x, vec({1, 2, 3}));

    TVector one = vec({5, 4});
    QSort(one, 2, 2);
    EXPECT_EQ(one, vec({5, 4}));
    QSort(one, 2, 1);  // empty range
    EXPECT_EQ(one, vec({5, 4}));

    TVector part = vec({9, 7, 3, 5, 1, 0});
    QSort(part, 2, 5);  // elements 1 and 6 untouched
    EXPECT_EQ(part, vec({9, 1, 3, 5, 7, 0}));
}

TEST(QSortM, TagsFollowTheirValues) {
    TVector x = vec({30, 10, 20}), xi = vec({1, 2, 3});
    QSortM(x, xi, 1, 3);
    EXPECT_EQ(x, vec({10, 20, 30}));
    // Each tag is the value's old position: 10 stood second, 20 third and 30 first.
    EXPECT_EQ(xi, vec({2, 3, 1}));
}

TEST(QSort, AgreesWithStdSortOnLargeInputs) {
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> small(0, 50);  // many duplicates
    std::normal_distribution<double> normal(0.0, 3.0);
    // Ordered and constant inputs are the classic ones that drive a simple quicksort to quadratic
    // time or deep recursion.
    enum Shape { Random, Duplicates, Ascending, Descending, Constant };
    for (Shape shape : {Random, Duplicates, Ascending, Descending, Constant}) {
        const int n = 20000;
        std::vector<double> ref(n);
        for (int i = 0; i < n; ++i) {
            switch (shape) {
                case Random: ref[i] = normal(gen); break;
                case Duplicates: ref[i] = small(gen); break;
                case Ascending: ref[i] = i; break;
                case Descending: ref[i] = n - i; break;
                case Constant: ref[i] = 1.5; break;
            }
        }
        TVector x(n), xi(n), y(n);
        for (int i = 1; i <= n; ++i) {
            x[i] = y[i] = ref[i - 1];
            xi[i] = i;
        }
        QSortM(x, xi, 1, n);
        QSort(y, 1, n);
        std::vector<double> sorted = ref;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(x[i], sorted[i - 1]) << shape << " at " << i;
            ASSERT_EQ(y[i], sorted[i - 1]) << shape << " at " << i;
            // Equal values may carry their tags in either order, so the tag is used to look up the
            // original value instead of being compared with a fixed answer.
            ASSERT_EQ(x[i], ref[static_cast<int>(xi[i]) - 1]) << shape << " at " << i;
        }
        // the tags are a permutation
        std::vector<double> tags(xi.data() + 1, xi.data() + n + 1);
        std::sort(tags.begin(), tags.end());
        // The lookup above cannot reveal a repeated tag among equal values, least of all in the
        // constant shape. Sorted tags must therefore be exactly 1 to n.
        for (int i = 0; i < n; ++i) ASSERT_EQ(tags[i], i + 1);
    }
}

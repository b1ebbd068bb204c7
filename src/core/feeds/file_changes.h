#pragma once
// What another program changed in the plans file or in feed.csv while this
// one runs (a spreadsheet, a script, a second copy of the program) reaches
// the windows by one path, whichever action reads the file again first:
//
//   read_plans_taking_changes  every reading of the plans file that the
//                              program takes as its plans: the plan
//                              editor's list (on opening, after a feed
//                              change, after a plan deleted), and a feed
//                              saved or deleted in the feed editor
//   take_feed_changes          feed.csv read again (reread_feed_table, the
//                              feed editor's opening)
//
// What changed since the program last read the file (Store::plans_file_read,
// Store::feed_file_read) is found there once: the store's fits follow each
// change, and each is handed to Store::outside_changes in the words of a
// change made in the editors, marked as found in the file ("The feed
// sequence plan "Late" was changed in the plans file outside the plan
// editor"). A reading that finds the bytes the program last read finds no
// change, so a change is never told twice.
#include <filesystem>
#include <vector>

#include "app/plan.h"
#include "app/store.h"
#include "feeds/feed_editing.h"

namespace kv {

// The plans of the plans file `file` as it holds them now, plans
// 1..sequence_size (no file: none); store.sequence_size takes their count
// and store.plans_file_read the bytes read. Where those bytes differ from
// what the program last read or wrote of this file, each change between the
// two tables (plan_table_changes: a plan changed, added or deleted at its
// place) is followed by the store's fits (follow_plan_change) and handed to
// store.outside_changes.plans, in file order. With nothing read of this file
// before, there is nothing to compare: the file is taken as it is. A file
// that cannot be read, or does not read whole, throws as read_plans_file
// does (sequence_size then counts the plans read before the bad line) and
// takes nothing: store.plans_file_read stays, so that the reading after the
// file is mended tells what changed.
void read_plans_taking_changes(Store& store, const std::filesystem::path& file, PlanTable& plans,
                               int& sequence_size);

// Changes found in feed.csv read again (feed_table_changes; the store's
// feed table and feed_file_read already hold the file as it is now): the
// fits made under a plan whose diets a change changed follow it
// (follow_feed_change), and each change is handed to
// store.outside_changes.feeds, in order.
void take_feed_changes(Store& store, const FeedLibraryFiles& files, const std::vector<FeedChange>& changes);

}  // namespace kv

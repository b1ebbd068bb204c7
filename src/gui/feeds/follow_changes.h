#pragma once
// How the windows follow a change of the plans file or of feed.csv, one way
// whether it was made in the editors or found in the file (another program
// wrote it, and a reading of the file found it: feeds/file_changes.h). The
// store's fits have followed the change before any of these is called.
//
// The main window listens to the store once:
//
//   followOutsideChanges(this, store_, folder_);
//
// and the editors tell what they write with tellPlanChange and
// tellFeedChange.
#include <QString>
#include <QWidget>
#include <filesystem>

#include "app/plan.h"
#include "app/store.h"
#include "feeds/feed_editing.h"
#include "feeds/plan_editing.h"

namespace kv::gui {

// After a plan change: the plans remembered in vdemo.ini for the data sets
// follow it (what that save says goes to the main window's notices), and
// every tool window of `owner` that holds plans is told (PlanUser), with the
// plans as they are now (`size` of them). Returns why vdemo.ini could not
// follow; empty when it did.
QString tellPlanChange(QWidget* owner, Store& store, const std::filesystem::path& folder, const PlanChange& change,
                       const PlanTable& plans, int size);

// After a feed change written to feed.csv: every tool window of `owner` that
// holds feeds is told (FeedUser).
void tellFeedChange(QWidget* owner, const FeedChange& change);

// From now on every change another program made to the plans file or to
// feed.csv, found by whatever reading of the file (Store::outside_changes),
// is said once in the notices ("The feed "Extra 20" was added in feed.csv
// outside the feed editor.") and told to the tool windows of `owner` as
// above, in the same words as a change made in the editors.
void followOutsideChanges(QWidget* owner, Store& store, std::filesystem::path folder);

}  // namespace kv::gui

#pragma once
// A working folder and a store for the pig model window: feed.csv and the
// plans from the built-in tables, the default pig data set, and every pig of
// it entered as fitted (parameters near a typical fit, the first weight as
// BW_init) without running the fits.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "app/data_sets.h"
#include "app/resources.h"
#include "app/startup/first_run.h"
#include "app/store.h"
#include "growthfit/engine/animal_records.h"
#include "pigmodel/temp_pig.h"

namespace pigfixture {

struct Folder {
    QTemporaryDir dir;
    kv::Store store;
    std::filesystem::path path() const { return dir.path().toStdString(); }

    explicit Folder(int plan = 2, const std::string& data_set = "sample_data_set_2") {
        kv::load_feed_table_at_start(store, path());
        kv::sequence_write_resource(path());
        kv::choose_builtin_data_set(store, data_set);
        const auto data = kv::fitting::parse_data_records(kv::resources::get(data_set));
        const kv::fitting::AnimalListing list = kv::fitting::list_animals(data);
        int row = 0;
        for (const std::string& id : list.ids) {
            const kv::fitting::AnimalRecords rec = kv::fitting::read_animal_records(data, id, kv::fitting::Species::pig);
            ++row;
            store.ParIDT[row] = store.ParID1T[row] = id;
            const double p[9] = {0.0125, 120, 19, 28, rec.BW_init, 1.0, double(plan), double(rec.Age_init),
                                 double(rec.duration)};
            for (int k = 1; k <= 9; ++k) store.ParT[row][k] = p[k - 1];
        }
        store.ParT_size = row;
        store.estimation_NO = 1;
        store.FeedSequence_itemindex = plan;
    }

    std::unique_ptr<kv::gui::pigmodel::TTempPig> open() {
        auto w = std::make_unique<kv::gui::pigmodel::TTempPig>(nullptr, store, path(), kv::gui::OpenerSet{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->activateOnce();
        return w;
    }
};

// Saves a screenshot next to the test program and returns its path.
inline QString screenshot(QWidget* w, const QString& name) {
    // The chart lays its axes out on later turns of the event loop.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QString png = QCoreApplication::applicationDirPath() + "/" + name + ".png";
    w->grab().save(png);
    return png;
}

}  // namespace pigfixture

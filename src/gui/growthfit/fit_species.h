#pragma once
// What differs between the pig and the broiler fitting window: captions,
// labels, units, the decimals of the edits and the store fields. Everything else
// is one window implementation (FittingWindow), so the two never drift apart.
#include <QSize>
#include <QString>
#include <array>

#include "app/data_sets.h"

namespace kv::gui::growthfit {

struct FitSpecies {
    Species species;
    QString windowName;                     // the title after the version prefix
    std::array<QString, 5> panelTitles;     // column titles of the limit panel
    std::array<QString, 5> sliderLabels;    // labels of the five sliders
    double plotScale;                       // kg -> chart unit (1 or 1000)
    QString massUnit;                       // "kg" / "g" on the chart axes
    int maxDecimals;                        // digits allowed after the separator (fitting::edit_decimals)
    QSize clientSize;                       // designed client area
};

const FitSpecies& pigFitSpecies();
const FitSpecies& broilerFitSpecies();
const FitSpecies& fitSpecies(Species s);

}  // namespace kv::gui::growthfit

#pragma once
// The two animal kinds that the fitting engine handles (kv::Species of the
// data sets). They share every algorithm; the broiler reads grams where the
// pig reads kilograms, and keeps its own keys, store fields and model.
#include "app/data_sets.h"

namespace kv::fitting {

using kv::Species;

}  // namespace kv::fitting

#pragma once
// The two animal kinds that the fitting engine handles. They share every
// algorithm; the broiler reads grams where the pig reads kilograms, and
// keeps its own keys, store fields and model.
namespace kv::fitting {

enum class Species { Pig, Broiler };

}  // namespace kv::fitting

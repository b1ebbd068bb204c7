#pragma once
// Uptake rules of the intestine shared by the compartments.
namespace kv::digestion {

// Calcium or non-phytic phosphorus absorbed from a soluble pool Q: active
// saturable uptake Q * V / (KA + Q), minus the endogenous loss KE, plus the
// passive uptake KP * Q; 0 when the pool is not present (pool_present
// false), then bounded to 0..Q. `what` names the flow in the error of a zero
// divisor.
double mineral_absorption(double Q, bool pool_present, double V, double KA, double KE, double KP, const char* what);

// Excretion weight of the large intestine exp((QDMLIC - a) / b); a weight
// without value is 0. b = 0 and an overflowing weight throw ModelError.
double excretion_weight(double QDMLIC, double a, double b);

}  // namespace kv::digestion

/*
 * Two stateless uptake formulas of the intestine, which leave zero divisors and overflow to the
 * checked math helpers.
 */
#include "digestion/absorption.h"

#include <cmath>

#include "digestion/model_math.h"

namespace kv::digestion {

double mineral_absorption(double Q, bool pool_present, double V, double KA, double KE, double KP, const char* what) {
    double a = 0;
    if (pool_present) a = saturable(Q, V, KA, what) - KE + KP * Q;
    // With an active uptake of 2, KE 5, KP 0.1 and Q 10 the sum is -2, which becomes 0.
    if (a < 0) a = 0;
    if (a > Q) a = Q;
    return a;
}

double excretion_weight(double QDMLIC, double a, double b) {
    double w = checked_exp(checked_div(QDMLIC - a, b, "daily dry matter intake is 0"),
                           "the excretion weight of the large intestine overflows");
    if (std::isnan(w)) w = 0;
    return w;
}

}  // namespace kv::digestion

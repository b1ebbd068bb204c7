// The arithmetic of forcing a diet to the requirements.
#include "nutrient/forcing.h"

#include <cmath>
#include <string>

#include "app/errors.h"

namespace kv::nutrient {

namespace {
// Never returns, so callers can use it as a guard ahead of a division; what completes the
// sentence.
[[noreturn]] void undefined(int day, const char* what) {
    throw ModelError("The requirement of day " + std::to_string(day) + " has no value: " + what);
}
}  // namespace

double requirement(double PotPD, double body_content, double efficiency, double maintenance, double digestibility,
                   double FI_actual, int day) {
    // Zero divisors are tested one by one so that the message names the cause; the finite check
    // below could only say that the result is unusable.
    if (efficiency == 0) undefined(day, "an efficiency of use is 0");
    if (digestibility == 0) undefined(day, "a digestibility is 0");
    if (FI_actual == 0) undefined(day, "the feed intake is 0");
    // With PotPD 100, body content 0.07, efficiency 0.7 and maintenance 1, the need is 11 g/d; at
    // 80 % digestibility and 2 kg/d of feed that is 6.875 g/kg.
    const double r = (PotPD * body_content / efficiency + maintenance) / digestibility * 100 / FI_actual;
    if (!std::isfinite(r)) undefined(day, "the value is not finite");
    return r;
}

double P_requirement(double dig_Preq, double P_digestibility, double FI_actual, int day) {
    if (P_digestibility == 0) undefined(day, "the P digestibility is 0");
    if (FI_actual == 0) undefined(day, "the feed intake is 0");
    // A need of 4 g/d at 50 % digestibility takes 8 g/d, or 4 g/kg at an intake of 2 kg/d.
    const double r = dig_Preq / P_digestibility * 100 / FI_actual;
    if (!std::isfinite(r)) undefined(day, "the value is not finite");
    return r;
}

EnergyNeutral energy_neutral(const DietEnergyInputs& in, double cp, const SlotArray& c) {
    const double e4 = c[3], e5 = c[4], e6 = c[5], e7 = c[6], e8 = c[7];
    // The difference e6 - e8 divides the starch equation below.
    if (e6 == e8) throw ModelError("The net-energy coefficients of starch and residue are equal: the starch cannot keep the energy");
    const double dOM = in.dOM / 100, dCF = in.dCF / 100, dCP = in.dCP / 100;
    const double ne = in.CF * dCF * e4 + in.CP * dCP * e5 + in.ST * e6 + in.SU * e7 +
                      (in.OM * dOM - in.CF * dCF - in.CP * dCP - in.ST - in.SU) * e8;
    EnergyNeutral out;
    out.CP = cp;
    // The sum for ne solved for starch, with the residue's coefficient e8 taken off each other
    // fraction's. If e5 - e8 is 2, e6 - e8 is 4 and dCP is 0.8, raising cp by 10 lowers starch by
    // 4 and the residue by 6.
    out.ST = (ne - in.OM * dOM * e8 - in.CF * dCF * (e4 - e8) - cp * dCP * (e5 - e8) - in.SU * (e7 - e8)) / (e6 - e8);
    // Can come out negative; callers have to test it.
    out.RE = in.OM - in.CF - cp - out.ST - in.SU;
    return out;
}

}  // namespace kv::nutrient

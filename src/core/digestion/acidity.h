#pragma once
// The rules that govern acidity, phytate solubility and phytase breakdown in
// the acid compartments of the upper tract (the chicken's crop and gizzard,
// the pig's stomach). Each is a function of the compartment's pH p at the
// previous minute and of the parameters; the compartments call them once per
// minute in their own order.
namespace kv::digestion {

// Activity factors (0..1) of the plant and the microbial phytase, piecewise
// linear in p; above pH 7 they have no value (no_value).
double plant_phytase_factor(double p);
double microbial_phytase_factor(double p);

// Degradation of the soluble phytic phosphorus Q by a feed phytase of
// activity `phytase` present: Q * Vmax * factor * g * phytase / (Q + Kd).
// A result without value (an activity factor above pH 7) is 0; a result
// above Q is Q.
double phytase_degradation(double Q, double Vmax, double factor, double g, double phytase, double Kd);

// pH of half-maximal phytate solubility (KPPnsXpHi).
double inflection_pH(double p);
// Steepness of the solubility curve (Logparam): ln((inf - null) / null) / pHi,
// 0 when negative. Throws ModelError when null is 0, inf <= null or pHi is 0.
double solubility_steepness(double KPPnsSTOnull, double KPPnsSTOinf, double pHi);
// Soluble share of phytic phosphorus at equilibrium (KPPnsX).
double soluble_share(double KPPnsSTOnull, double KPPnsSTOinf, double steepness, double p);
// Fractional solubilisation rate RIPPSTO * K / (1 - K); K = 1 throws.
double solubilisation_rate(double RIPPSTO, double K);
// Calcium of plant origin solubilised with the phytic phosphorus SPP, at most
// the plant calcium C present (0 when C has no value or is negative).
// PPPnsFEED = 0 throws.
double calcium_solubilised(double C, double SPP, double PCAvnsFEED, double PPPnsFEED);
// Hydrogen-ion secretion m minutes after a reset.
double h_secretion(double GmaxSTO, double CHhalfSTO, double CHmaxSTO, double m);
// -log10(CH); CH <= 0 throws.
double pH_of(double CH);

inline constexpr double MWP = 30.97;
inline constexpr double MWCA = 40.08;

}  // namespace kv::digestion

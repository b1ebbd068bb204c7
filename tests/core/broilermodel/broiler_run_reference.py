#!/usr/bin/env python3
"""An independent transcription of one whole broiler run, written from the
model's equations without looking at the C++ code: the diet of each phase
from the panel's values, the intake curve and the protein curve of the bird,
the day step (intake, amino acids with the feathers, energy and deposition,
the next morning's body, carcass parts, the P and Ca balance, the
P-corrected body, the bone P masses and the thermal environment) and the
driver's phases, P option and temperature option (on days whose climate
allows the intake offered or more, so that no intake search is needed;
under a warm climate the intake is the crossing point found by bisection).

Prints the values that broiler_run_reference_test.cpp checks; run it with
`python3 broiler_run_reference.py` to regenerate them.
"""
import math

# The built-in broiler amino-acid sheet: AA_endog, AAm75, kAA, AaBody,
# AA_feather, k_feather, rows 1 CP .. 13 Arg, 14 M+C.
SHEET = [
    (5.237, 0.3611, 0.85, 1, 0, 0.85),
    (0.233, 0.0239, 0.77, 0.0684, 0.0217, 0.85),
    (0.087, 0.007, 0.78, 0.0196, 0.0052, 0.85),
    (0.161, 0.0047, 0.78, 0.0097, 0.0683, 0.85),
    (0.117, 0.0035, 0.7, 0.0069, 0.0074, 0.85),
    (0.442, 0.0138, 0.73, 0.0388, 0.0449, 0.85),
    (0.301, 0.0137, 0.82, 0.0367, 0.0465, 0.85),
    (0.326, 0.009, 0.67, 0.0294, 0.0332, 0.85),
    (0.403, 0.0271, 0.76, 0.0686, 0.0751, 0.85),
    (0.273, 0.0124, 0.67, 0.0372, 0.0431, 0.85),
    (0.334, 0.0164, 0.73, 0.0387, 0.0572, 0.85),
    (0.125, 0.0102, 0.93, 0.0248, 0.0098, 0.85),
    (0.275, 0, 1.54, 0.0618, 0.0683, 0.85),
    (0.124, 0.0117, 0.78, 0.0293, 0.0269, 0.85),
]
kprotDralm, NEPD = 0.52, 0.484

# Poultry energy coefficients of fat, CP, starch, sugars, residue (MJ/kg).
CoefAMEn = [37.96, 18.95, 16.22, 12.63, 11.17]
CoefNE = [32.87, 14.23, 13.07, 7.61, 11.07]

c_, d_ = 0.8, 0.7
a_eBW, b_eBW = 0.9386, 0.9848
a_FW, b_FW = 0.0276, 1.0013
a_FP, b_FP = 0.8505, 1.0093
F_loss_m_a, F_loss_m_b = 5e-10, 4.6698
F_loss_f_a, F_loss_f_b = 9e-11, 5.5421
a_Bwater, b_Bwater = 3.918, 0.9234
a_Bash_m, b_Bash_m = 0.1682, 0.9497
a_Bash_f, b_Bash_f = 0.1548, 0.9281
a_FW_eFFBW, b_FW_eFFBW = 0.0284, 1.0001
FHP_init, activity, Maintenance, kBR = 460, 33, 1, 0.7084
GEprotDralm, mPD1, BWPDmax, BW1 = 23.8, 250, 2.8, 0.045
urinenergy, VarUrineLoss = 2.75, 33.97
reabs_feP, e_P_growth = 0.64, 0.94
P_cont_muscle, P_cont_fat, Ca_cont_muscle, Ca_cont_fat = 5.5, 0.5, 0.2, 0.1
P_dig, Ca_dig, F_endoP, U_endoP, U_endoCa = 0.595031, 0.499949, 0.235, 0.001, 0.003
CaP_ratioBone, CaProt_ratio = 2.2, 0.05
thigh_boneless, drum_boneless, wing_bone_less = 0.9, 0.8, 0.5
P_cont_feather, Ca_cont_feather = 0.0031, 0.0045


def pw(b, e):
    # The library's power: a negative base with a non-integral exponent gives 0.
    if b > 0:
        return b ** e
    if b == 0:
        return 0.0
    return 0.0 if e != int(e) else b ** e


# Diets: DM, Ash, CF, SU (g/kg), OMD, CFD, CPD (%), Ca, P (g/kg), PD (%),
# CP, ST (g/kg), the 12 amino acids Lys..Arg (g/kg) and their digestibility (%).
DIETS = [
    dict(DM=890, Ash=62, CF=55, SU=45, OMD=82, CFD=86, CPD=88, Ca=9.5, P=7.0, PD=60, CP=225, ST=380,
         AA=[13.0, 5.2, 3.8, 2.5, 8.6, 10.2, 7.6, 17.4, 9.0, 10.1, 5.5, 14.2],
         SID=[89, 91, 82, 86, 84, 88, 87, 89, 87, 86, 88, 90]),
    dict(DM=885, Ash=58, CF=65, SU=40, OMD=81, CFD=85, CPD=87, Ca=8.0, P=6.2, PD=58, CP=200, ST=410,
         AA=[11.2, 4.6, 3.5, 2.2, 7.6, 9.2, 6.8, 15.9, 8.0, 9.1, 4.9, 12.6],
         SID=[88, 90, 81, 85, 83, 87, 86, 88, 86, 85, 87, 89]),
    dict(DM=880, Ash=52, CF=70, SU=38, OMD=80, CFD=84, CPD=86, Ca=6.5, P=3.2, PD=55, CP=175, ST=440,
         AA=[6.5, 4.0, 3.2, 1.9, 6.6, 8.2, 6.0, 14.2, 7.0, 8.0, 4.3, 11.0],
         SID=[87, 89, 80, 84, 82, 86, 85, 87, 85, 84, 86, 88]),
]


def decode(dt):
    DM, Ash, CF, CP, ST, SU = (0.1 * dt[k] for k in ("DM", "Ash", "CF", "CP", "ST", "SU"))
    OM = DM - Ash
    dig = [CF * dt["CFD"] / 100, CP * dt["CPD"] / 100, ST, SU]
    res = OM * dt["OMD"] / 100 - sum(dig)
    dig.append(res)
    out = dict(DM=DM, DM_P=0.001 * dt["DM"], CrudeProt=CP, DigCP=dig[1], DigCrudeProt=dt["CPD"],
               NE=sum(0.01 * x * c for x, c in zip(dig, CoefNE)),
               AMEN=sum(0.01 * x * c for x, c in zip(dig, CoefAMEn)),
               P=dt["P"], Ca=dt["Ca"], PD=dt["PD"] / 100)
    content = [dt["CP"]] + [a / 10 for a in dt["AA"]] + [(dt["AA"][1] + dt["AA"][2]) / 10]
    met, cys = dt["AA"][1], dt["AA"][2]
    sid = [dt["CPD"]] + list(dt["SID"]) + [(dt["SID"][1] * met + dt["SID"][2] * cys) / (met + cys)]
    out["AAdig"] = [0.01 * a * s for a, s in zip(content, sid)]
    return out


def feather_loss(i, sex, amino):
    if i < 29:
        return 0.0
    if amino and i >= 42:
        return 0.01
    return F_loss_m_a * pw(i - 1, F_loss_m_b) if sex == 1 else F_loss_f_a * pw(i - 1, F_loss_f_b)


def ash(p, sex):
    return a_Bash_m * pw(p, b_Bash_m) if sex == 1 else a_Bash_f * pw(p, b_Bash_f)


def chain(S, i, P, L):
    """The body of the morning after day i from its protein and lipid."""
    b = dict(eFFBP=P, eFFBL=L)
    b["eFFBWater"] = a_Bwater * pw(P, b_Bwater)
    b["eFFBAsh"] = ash(P, S["sex"])
    b["eFFBW"] = P + L + b["eFFBWater"] + b["eFFBAsh"]
    b["FW"] = 1000 * a_FW_eFFBW * pw(b["eFFBW"], b_FW_eFFBW)
    b["FWdep"] = b["FW"] - S["FW"][i]
    b["FP"] = a_FP * pw(b["FW"], b_FP)
    b["FPdep"] = b["FP"] - S["FP"][i]
    b["eBW"] = b["FW"] / 1000 + b["eFFBW"]
    b["BW"] = pw(b["eBW"] / a_eBW, 1 / b_eBW)
    b["gBW"] = b["BW"] - S["BW"][i]
    return b


def put_body(S, i, b):
    for k in ("eFFBP", "eFFBL", "eFFBWater", "eFFBAsh", "eFFBW", "FW", "FWdep", "FP", "FPdep", "eBW", "BW"):
        S[k][i + 1] = b[k]
    S["gBW"][i] = b["gBW"]


def day_step(S, i, D, XX, optP, optT):
    s = S["sex"]
    # Section 1 and 2.
    if i == 1:
        S["FW"][1] = 1000 * a_FW * pw(S["eBW"][1], b_FW)
        S["FWdep"][1] = 0.2 * S["FW"][1]
        S["FP"][1] = a_FP * pw(S["FW"][1], b_FP)
        S["FPdep"][1] = 0.2 * S["FP"][1]
    S["eFFBW"][i] = S["eBW"][i] - S["FW"][i] / 1000
    if i == 1:
        S["eFFBP"][1] = S["Prot_init"] - S["FP"][1] / 1000
        S["eFFBL"][1] = S["eFFBW"][1] * 10 / 100
        S["eFFBWater"][1] = a_Bwater * pw(S["eFFBP"][1], b_Bwater)
    S["eFFBAsh"][i] = ash(S["eFFBP"][i], s)
    BW = S["BW"][i]
    # Section 3.
    S["NEint_al"][i] = XX
    FI = XX / D["NE"]
    S["FI_actual"][i] = FI
    S["FI_tot"][i] = FI if i == 1 else S["FI_tot"][i - 1] + FI
    # Section 4.
    fl = feather_loss(i, s, True)
    pdk = []
    for j in range(14):
        endog, m75, kaa, body, feath, kf = SHEET[j]
        dig = D["AAdig"][j] * FI * 10
        m = pw(BW, 0.75) * m75 + D["DM"] / 100 * FI * endog
        if j > 0:
            m += fl * S["FP"][i] * feath + S["FPdep"][i] * feath / kf
        if j == 0:
            S["AAm_CP"][i] = m
        pdk.append((dig - m) * kaa / body)
    allowed = min(pdk[k - 1] for k in (2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14))
    # Section 5.
    FHP = FHP_init * pw(BW, 0.7)
    NEm = (kBR * FHP + FHP * activity / 100) * Maintenance
    x = (1000 * XX - NEm) / NEm + 1
    P_ = S["Precocity"] * S["eFFBP"][i] * math.log(S["Pmat"] / S["eFFBP"][i]) * 1000
    S["PotPD"][i] = P_
    P = P_ * GEprotDralm
    m = (mPD1 * BWPDmax - BW * mPD1) / (BWPDmax - BW1) * NEm / 1000
    F = 0.5 * (x * x * m - 2 * x * P - m) / (x * m - P - m)
    if F <= 1 or P / (x - 1) <= m:
        a, b = P / (x - 1), 0.0
    elif m >= 0:
        a, b = (2 * P + m - x * m) / (x - 1), (x * m - P - m) / (x * x - 2 * x + 1)
    else:
        a, b = 2 * P / (F - 1), -P / (F - 1) ** 2
    R = lambda z: a * (z - 1) + b * (z - 1) ** 2
    PDmax = R(F) if x < F else P
    PDE = R(x) if x < F else PDmax
    PD = PDE / GEprotDralm
    if PD > allowed + 0.00001:
        PD = allowed
    excess = D["DigCP"] / 100 * FI * 1000 - PD
    UrinE = excess / 6.25 * VarUrineLoss + urinenergy * VarUrineLoss * FHP / 1000
    NEexcess = kprotDralm * (excess * GEprotDralm - UrinE)
    PDfreeNE = (D["NE"] - D["DigCP"] * CoefNE[1] / 100) * FI * 1000
    EnergyLD = NEexcess + PDfreeNE - (NEm + GEprotDralm * PD * NEPD)
    LD = EnergyLD / 39
    S["PD"][i], S["LD"][i], S["EnergyLD"][i], S["PD_AA_allowed"][i] = PD, LD, EnergyLD, allowed
    # Section 6.
    nxt = chain(S, i, S["eFFBP"][i] + 0.001 * PD, S["eFFBL"][i] + 0.001 * LD)
    put_body(S, i, nxt)
    # Section 7.
    Total_P = FI * D["P"]
    AD_P = FI * D["P"] * P_dig
    F_endo = F_endoP * D["DM_P"] * FI
    P_abs = F_endo * reabs_feP + AD_P
    U_endo = U_endoP * BW
    flP = feather_loss(i, s, False)
    P_Fdep = S["FWdep"][i] * P_cont_feather
    P_feather = P_Fdep + flP * S["FW"][i] * P_cont_feather
    Maint_P = F_endo + U_endo + P_feather
    # Section 8.
    Pg = 1000 * S["eFFBP"][i]
    LM = (math.exp(1.415 * math.log(Pg) - 2.53) + math.exp(1.059 * math.log(Pg) - 1.438) * thigh_boneless +
          math.exp(1.05 * math.log(Pg) - 1.534) * drum_boneless + math.exp(0.984 * math.log(Pg) - 1.4) * wing_bone_less)
    fat_pad = 2.36e-6 * pw(1000 * (nxt["eFFBW"] - nxt["eFFBP"]), 2.1701)
    if i == 1:
        muscle_dep, fat_dep = 1.0, 0.001
    else:
        muscle_dep, fat_dep = LM - S["LM_mass"][i - 1], fat_pad - S["fat_pad"][i - 1]
    S["LM_mass"][i], S["fat_pad"][i] = LM, fat_pad
    # Section 9.
    Ca_abs = FI * D["Ca"] * Ca_dig
    Ca_feather = S["FWdep"][i] * Ca_cont_feather + flP * S["FW"][i] * Ca_cont_feather
    Maint_Ca = U_endoCa * BW + Ca_feather + (muscle_dep * Ca_cont_muscle + fat_dep * Ca_cont_fat) / 1000
    avCa = (Ca_abs - Maint_Ca) / CaP_ratioBone
    pot_bone = 0.99 * S["PotPD"][i] * CaProt_ratio / CaP_ratioBone
    rel = (S["potBoneP"][i] - S["BoneP"][i]) / S["potBoneP"][i]
    maxbone = pot_bone if rel < 0 else (1 + rel / 2) * pot_bone
    # Section 10.
    need = (muscle_dep * P_cont_muscle + fat_dep * P_cont_fat) / 1000
    if rel < 0.5:
        soft = need
        bone = min((P_abs - Maint_P - P_feather - soft / e_P_growth) * e_P_growth, avCa, maxbone)
    else:
        bone = min((P_abs - Maint_P) * e_P_growth - P_feather, maxbone)
        soft = min((P_abs - Maint_P - P_feather - bone / e_P_growth) * e_P_growth, need)
    P_ret = bone + soft + P_Fdep
    S["P_ret"][i] = P_ret
    S["FecalP"][i] = (1 - P_dig) * Total_P
    S["UrineP"][i] = P_abs - P_ret
    S["P_abs"][i], S["Total_P"][i] = P_abs, Total_P
    S["surplus_P"][i] = P_abs - P_ret - ((bone + soft) * (1 - e_P_growth) + U_endo)
    dig_req = need + Maint_P + pot_bone / e_P_growth + P_feather
    S["dig_Preq"][i] = dig_req
    # Section 11.
    gain = (soft - fat_dep * P_cont_fat / 1000) / (P_cont_muscle / 1000)
    corr = (muscle_dep - gain) * 0.17
    actual = PD - corr
    corr_LD = (23.8 * corr - corr / 6.25 * 31.1) / 39.3
    cb = chain(S, i, S["eFFBP"][i] + 0.001 * (actual if actual < PD else PD),
               S["eFFBL"][i] + 0.001 * (LD + corr_LD))
    S["corr_eFFBP"][i + 1], S["corr_eFFBL"][i + 1] = cb["eFFBP"], cb["eFFBL"]
    # Section 13.
    S["FI_not_P"][i] = FI
    if optP:
        S["PD"][i] = actual
        put_body(S, i, cb)
        S["FI_P"][i] = FI if AD_P >= 0.85 * dig_req else (0.3888 * AD_P / dig_req + 0.6173) * FI
    # Section 14.
    S["BoneP"][i + 1] = S["BoneP"][i] + 0.001 * bone
    S["potBoneP"][i + 1] = S["potBoneP"][i] + 0.001 * pot_bone
    # Section 15.
    PDn, T, air = S["PD"][i], S["T"][i], S["air"][i]
    AMEn_int = XX / D["NE"] * D["AMEN"] * 1000
    THP = AMEn_int - (PDn * GEprotDralm + EnergyLD)
    S["HI"][i] = AMEn_int - (PDn * GEprotDralm + NEm + EnergyLD)
    S["THP"][i] = THP
    EHL_min = 0.09 * pw(BW, 0.67) * (8 + 0.07 * BW) / 11.568 * 1000
    EHL_max = 9.4434 * BW * (air - 0.0215) * T
    slope = 33 * (1.5318 - 0.0491 * (i - 1)) if i < 12 else 33
    THL_min = EHL_min + pw(BW, 0.67) * (40 - T) * slope
    THL_max = EHL_max + pw(BW, 0.67) * (41 - T) * slope
    if THP > THL_max:
        FIt = 1000 * FI - (THP - THL_max) / D["AMEN"]
    elif THP < THL_min:
        FIt = 1000 * FI - (THP - THL_min) / D["AMEN"]
    else:
        FIt = 1000 * FI
    S["Limit"][i] = FIt / 1000
    # Section 16.
    r = FI * D["NE"]
    if optT:
        r = FIt * D["NE"] / 1000
    if optP:
        r = S["FI_P"][i] * D["NE"]
    return r


def run(X, fitted_length, duration, sex, switches, optP, optT, climate):
    Prec, meanPD, Y1, Y2, BWg = X
    names = ("BW eBW gBW FW FWdep FP FPdep eFFBW eFFBP eFFBL eFFBWater eFFBAsh NEint_al FI_actual FI_tot AAm_CP "
             "PotPD PD LD EnergyLD PD_AA_allowed LM_mass fat_pad P_ret FecalP UrineP P_abs Total_P surplus_P dig_Preq "
             "corr_eFFBP corr_eFFBL FI_not_P FI_P BoneP potBoneP HI THP Limit T air phase").split()
    S = {k: [0.0] * 502 for k in names}
    S["sex"] = sex
    bg = math.log(2 * (c_ - Y1) / (2 ** d_ * c_ - Y2)) + d_ * math.log(2)
    ag = -2 * 2 ** d_ * (Y1 - c_) ** 2 / ((2 ** d_ * c_ - Y2) * c_ * bg)
    NEI = lambda w: c_ * (1 + ag * bg * w * math.exp(-bg * w)) * w ** d_
    BW_init = BWg / 1000
    Prot_init = 0.17 * a_eBW * BW_init ** b_eBW
    Prot_final = Prot_init + fitted_length * meanPD / 1000
    B = math.exp(-Prec * fitted_length)
    S["Pmat"] = Prot_final * (Prot_final / Prot_init) ** (B / (1 - B))
    S["Precocity"], S["Prot_init"] = Prec, Prot_init
    S["BW"][1] = BW_init
    S["eBW"][1] = a_eBW * BW_init ** b_eBW
    S["BoneP"][1] = S["potBoneP"][1] = 0.99 * Prot_init * CaProt_ratio / CaP_ratioBone
    diets = [decode(dt) for dt in DIETS]
    d2, d3, k2, k3, v2, v3 = switches
    surplus = 0.0
    solved = 0
    for i in range(1, duration + 1):
        ph = 1
        if d2:
            if (k2 == 1 and i - 1 >= v2) or (k2 == 2 and S["BW"][i] >= v2):
                ph = 2
            if d3 and ((k3 == 1 and i - 1 >= v3) or (k3 == 2 and S["BW"][i] >= v3)):
                ph = 3
        S["phase"][i] = ph
        D = diets[ph - 1]
        S["T"][i], S["air"][i] = climate(i)
        NE0 = NEI(S["BW"][i])
        if optT:
            r = day_step(S, i, D, NE0, False, True)
            if not (r - 1e-10 > NE0 or abs(r - NE0) <= 1e-10):
                # The crossing point x - 0.0001 = r(x) below the curve intake.
                lo, hi = 0.0, NE0
                for _ in range(200):
                    mid = 0.5 * (lo + hi)
                    if mid - 0.0001 > day_step(S, i, D, mid, False, True):
                        hi = mid
                    else:
                        lo = mid
                day_step(S, i, D, hi, False, True)
                solved += 1
        elif optP:
            r1 = day_step(S, i, D, NE0, True, False)
            day_step(S, i, D, r1, True, False)
            S["FI_actual"][i] = S["FI_not_P"][i]
        else:
            day_step(S, i, D, NE0, False, False)
        FIa = S["FI_actual"][i]
        surplus += (FIa * 10 * D["CrudeProt"] * D["DigCrudeProt"] / 100 -
                    (0.4655 * S["BW"][i] ** 0.75 + D["DM"] / 100 * FIa * 8.5167) - 1.15 * S["PD"][i]) / 6.25
    S["surplus"], S["solved"] = surplus, solved
    return S


BIRD = ((0.045, 14, 1.1, 1.8, 45), 31, 42, 1)
COLUMNS = ("BW", "FI_tot", "FI_actual", "NEint_al", "PD", "LD", "eFFBP", "eFFBL", "FW", "P_ret", "surplus_P",
           "dig_Preq", "BoneP", "THP", "Limit")


def show(title, S, days):
    print(title, "N surplus %.12g" % S["surplus"], "solved days", S["solved"])
    for d in days:
        print("    {%d, %s}," % (d, ", ".join("%.12g" % S[c][d] for c in COLUMNS)))


if __name__ == "__main__":
    X, fitted, duration, sex = BIRD
    mild = lambda i: (16 + i % 5, 1.0)
    show("plain, age 11 and weight 1 kg", run(X, fitted, duration, sex, (True, True, 1, 2, 11, 1), False, False,
                                              mild), (1, 2, 11, 12, 28, 29, 30, 41, 42))
    show("99 days", run(X, fitted, 99, sex, (True, True, 1, 2, 11, 1), False, False, mild), (57, 58, 59, 70, 99))
    show("P option, female", run(X, fitted, duration, 0, (True, True, 1, 2, 11, 1), True, False, mild),
         (1, 2, 12, 29, 30, 41, 42))
    show("temperature, mild", run(X, fitted, duration, sex, (True, True, 1, 1, 11, 23), False, True, mild),
         (1, 2, 11, 29, 42))
    warm = lambda i: (18 + 0.5 * (i % 3), 0.5)
    show("temperature, warm", run(X, fitted, duration, sex, (True, True, 1, 1, 11, 23), False, True, warm),
         (1, 2, 11, 29, 30, 31, 41, 42))

#!/usr/bin/env python3
"""Independent reference values for the whole-run tests of the growing-pig
nutrient model (pig_run_reference_test.cpp).

A straight transcription of the model's equations, step by step in the order
the model description numbers them: the run set-up (intake curve, Gompertz
protein curve, starting body), the daily diet phase and diet record, the day
step (intake, amino acids, energy partition, protein and lipid deposition;
phosphorus and calcium with the body of the next morning; the thermal block)
and the two modes that call it more than once a day: the P option (the day
again at the P-limited intake) and the temperature effect on days the climate
settles without a search (computed once, or a second time at the useful
intake when the climate allows more). The sheet constants are typed in from
their published tables. Run it and paste the printed values into the test
when the fixture changes:  python3 pig_run_reference.py
"""
import math

# --- sheets -----------------------------------------------------------------
# Amino-acid rows: CP, Lys, Met, Cys, Trp, Thr, Phe, Tyr, Leu, Ile, Val, His, Arg.
AA_endog = [8.5167, 0.3133, 0.0867, 0.14, 0.1167, 0.33, 0.2733, 0.2233, 0.4267, 0.2567, 0.3567, 0.13, 0.28]
AAm75 = [0.4655, 0.0284, 0.008, 0.0094, 0.0044, 0.0171, 0.0167, 0.0109, 0.0324, 0.0149, 0.0202, 0.0115, 0]
kAA = [0.85, 0.72, 0.64, 0.37, 0.57, 0.61, 0.82, 0.67, 0.76, 0.67, 0.71, 0.93, 1.54]
AaBody = [1, 0.0696, 0.0188, 0.0103, 0.0095, 0.037, 0.0378, 0.0286, 0.0717, 0.0346, 0.0467, 0.0279, 0.0626]
# Energy coefficients of crude fat, crude protein, starch, sugars, residue.
CoefGE = [38.76, 22.64, 17.54, 16.71, 18.58]
CoefDE = [39, 23.31, 17.45, 16.62, 16.61]
CoefNE = [35.01, 12.08, 14.32, 11.94, 8.64]
# Animal sheet.
a_eBW, b_eBW, P_allom, B_allom, L_allom = 0.8901791, 1.0142019, 8.7845, 0.94406, 1.2566
FHP_slope, FHP_init, standing, NEact60h, kBR = 0.17540541, 436.47, 4, 51.7241379, 0.7084
mPD1, BWPDmax, BW1, Maintenance = 199.92, 70, 19.999, 1
GEprotDralm, kprotDralm, VarUrineLoss, NEPD = 23.8, 0.52, 31.1, 0.484
# Phosphorus and calcium sheet.
reabs_feP, e_P_growth, P_cont_muscle, P_cont_fat = 1, 0.94, 5.5, 0.5
Ca_cont_muscle, Ca_cont_fat, Ca_dig, F_endoP = 0.2, 0.1, 0.6, 0.31
U_endoP, U_endoCa, CaP_ratioBone, CaProt_ratio, Prot_muscle = 0.001, 0.003, 2.2, 0.05, 0.16
# Constants of the run.
HL_slope, BodyTemp_min, BodyTemp_max, dt_below_LCT_NE_const = 48, 38, 39, 8.5


def power(x, y):
    """x^y as the model's power function gives it: 0 for a base of 0, and 0
    for a negative base with a non-integer exponent."""
    if y == int(y) and abs(y) < 2147483647:
        return x ** int(y)
    if x <= 0:
        return 0.0
    return math.exp(y * math.log(x))


# --- the fixture: three diets as the diet panel shows them ----------------
# Edits: DM, Ash, CF, SU (g/kg), OMD, CFD, CPD (%), Ca, P (g/kg), PD (%), the
# twelve SIDs (%); store: CP, ST and the twelve amino acids (g/kg), in the
# order Lys, Met, Cys, Trp, Thr, Phe, Tyr, Leu, Ile, Val, His, Arg.
DIETS = {
    1: dict(DM=880, Ash=55, CF=45, SU=40, OMD=86, CFD=62, CPD=87, Ca=8.5, P=5.8, PD=52, CP=185, ST=410,
            AA=[11.5, 3.4, 3.3, 2.3, 7.4, 8.4, 6.1, 14.6, 7.3, 9.4, 4.7, 11.4],
            SID=[88, 89, 82, 85, 84, 87, 87, 88, 86, 84, 88, 90]),
    2: dict(DM=875, Ash=50, CF=40, SU=35, OMD=85, CFD=60, CPD=85, Ca=7.5, P=5.0, PD=50, CP=165, ST=440,
            AA=[9.6, 2.8, 3.0, 2.0, 6.3, 7.5, 5.4, 13.0, 6.4, 8.3, 4.1, 10.0],
            SID=[87, 88, 81, 84, 83, 86, 86, 87, 85, 83, 87, 89]),
    3: dict(DM=870, Ash=48, CF=38, SU=30, OMD=84, CFD=58, CPD=84, Ca=6.5, P=3.4, PD=45, CP=145, ST=470,
            AA=[5.2, 2.3, 2.7, 1.7, 5.3, 6.6, 4.7, 11.5, 5.5, 7.2, 3.6, 8.6],
            SID=[86, 87, 80, 83, 82, 85, 85, 86, 84, 82, 86, 88]),
}
X = (0.012, 140, 24, 36, 25)  # Precocity, meanPD, FI50, FI100, BW_init
FIRST_AGE, LENGTH = 70, 120
SWITCH2 = (1, 100)  # diet 2 from age 100
SWITCH3 = (2, 80)   # diet 3 from 80 kg


def diet_record(n):
    s = DIETS[n]
    d = dict(dietary_Ca=s['Ca'], dietary_P=s['P'], dietary_PD=s['PD'] / 100, DM_P=0.001 * s['DM'])
    DM, Ash, CF = 0.1 * s['DM'], 0.1 * s['Ash'], 0.1 * s['CF']
    CP, ST, SU = 0.1 * s['CP'], 0.1 * s['ST'], 0.1 * s['SU']
    OM = DM - Ash
    Residu = OM - (CF + CP + ST + SU)
    content = [DM, Ash, OM, CF, CP, ST, SU, Residu]
    digest = [s['OMD'], 0, s['OMD'], s['CFD'], s['CPD'], 100, 100]
    dig = [content[k] * digest[k] / 100 for k in range(7)]
    dig.append(dig[2] - (dig[3] + dig[4] + dig[5] + dig[6]))
    d['GE'] = sum(content[3 + j] * 0.01 * CoefGE[j] for j in range(5))
    d['DE'] = sum(dig[3 + j] * 0.01 * CoefDE[j] for j in range(5))
    d['NE'] = sum(dig[3 + j] * 0.01 * CoefNE[j] for j in range(5))
    d['DM'] = DM
    d['DigCP'] = dig[4]
    d['CrudeProt'], d['DigCrudeProt'] = CP, s['CPD']
    AA_Content = [s['CP']] + [a / 10 for a in s['AA']]
    SID = [s['CPD']] + s['SID']
    d['AA_Content'], d['SID'] = AA_Content, SID
    d['AA_DigContent'] = [0.01 * AA_Content[k] * SID[k] for k in range(13)]
    return d


class Run:
    def __init__(self, option, temperature):
        self.option = option  # None, 'P' or 'Temp'
        self.T = temperature  # ambient temperature of day k
        prec, meanPD, FI50, FI100, BW_init = X
        c, d = 0.75, 0.6
        P = c * math.exp(d * math.log(50)) - FI50
        Q = c * math.exp(d * math.log(100)) - FI100
        x = 0.5 * Q / P
        self.ag = -2 * P * P * math.exp(-d * math.log(25)) / (Q * c * (d * math.log(2) - math.log(x)))
        self.bg = -0.02 * math.log(x) + 0.02 * d * math.log(2)
        eBWin = a_eBW * power(BW_init, b_eBW)
        Prot_init = 0.16 * eBWin
        Prot_final = Prot_init + LENGTH * meanPD / 1000
        Bg = math.exp(-prec * LENGTH)
        self.Pmat = Prot_final * power(Prot_final / Prot_init, Bg / (1 - Bg))
        self.prec = prec
        n = LENGTH + 2
        self.s = {}
        self.BW, self.eBW, self.Prot, self.Lip = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
        self.BW[1] = BW_init
        self.eBW[1] = a_eBW * power(BW_init, b_eBW)
        self.Prot[1] = Prot_init
        self.Lip[1] = math.exp((math.log((1000 * self.eBW[1] - P_allom * math.exp(B_allom * math.log(1000 * Prot_init)))
                                         / L_allom) - B_allom * math.log(1000)) / B_allom)
        bone1 = 0.99 * Prot_init * CaProt_ratio / CaP_ratioBone
        self.BoneP_mass, self.potBoneP_mass = [bone1] * n, [bone1] * n
        self.FI_tot = [0.0] * n
        self.limited = {1: False, 2: False, 3: False}
        self.limited_row = {1: 0, 2: 0, 3: 0}
        self.nap = {1: 0, 2: 0, 3: 0}
        self.napk2 = self.napk3 = 0
        self.steps = 0
        self.settle = []  # how each climate day settled: 'once' or 'twice'

    def put(self, name, i, v):
        self.s.setdefault(name, {})[i] = v

    def get(self, name, i):
        return self.s[name][i]

    def day(self, i, XX, D, Etel):
        """One call of the day step for day i at NE intake XX (MJ/d)."""
        self.steps += 1
        BW, Prot = self.BW[i], self.Prot[i]
        NE, DE = D['NE'], D['DE']
        # Intake.
        NEint_al = XX
        FI_al = NEint_al / NE
        NE_FIal = 1000 * NEint_al
        FI_actual = FI_al * 1.0
        NE_FIactual = 1000 * FI_actual * NE
        # Amino acids.
        dig = [D['AA_DigContent'][j] * FI_actual * 10 for j in range(13)]
        m = [power(BW, 0.75) * AAm75[j] + D['DM'] / 100 * FI_actual * AA_endog[j] for j in range(13)]
        pdk = [(dig[j] - m[j]) * kAA[j] / AaBody[j] for j in range(13)]
        metcys = ((dig[2] - m[2]) * kAA[2] + (dig[3] - m[3]) * kAA[3]) / (AaBody[2] + AaBody[3])
        phetyr = ((dig[6] - m[6]) * kAA[6] + (dig[7] - m[7]) * kAA[7]) / (AaBody[7] + AaBody[6])
        naa = [pdk[r] for r in (1, 2, 4, 5, 6, 8, 9, 10, 11, 12)] + [metcys, phetyr]
        if not self.limited[Etel]:
            self.limited_row[Etel] = 1
        allowed = naa[0]
        for k in range(2, 13):
            if naa[k - 1] < allowed:
                allowed = naa[k - 1]
                if not self.limited[Etel]:
                    self.limited_row[Etel] = k
        # Energy.
        bw06 = power(BW, 0.6)
        FHP_al = FHP_slope * FI_al * NE * 1000 / bw06 + FHP_init
        FHP_actual = FHP_slope * FI_actual * NE * 1000 / bw06 + FHP_init
        NEm_al = bw06 * (standing * NEact60h + kBR * FHP_al) * Maintenance
        NEm_actual = bw06 * (standing * NEact60h + kBR * FHP_actual) * Maintenance
        x_AL = (NE_FIal - NEm_al) / NEm_al + 1
        x_actual = (NE_FIactual - NEm_actual) / NEm_al + 1
        PotPD = math.log(self.Pmat / Prot) * 1000 * self.prec * Prot
        PotPD_EN = PotPD * GEprotDralm
        mPD = (mPD1 * BWPDmax - BW * mPD1) / (BWPDmax - BW1) * NEm_al / 1000
        F = ((x_AL * x_AL * mPD - 2 * x_AL * PotPD_EN - mPD) * 0.5) / (-PotPD_EN + x_AL * mPD - mPD)
        if F <= 1 or PotPD_EN / (x_AL - 1) <= mPD:
            a, b = PotPD_EN / (x_AL - 1), 0.0
        elif mPD >= 0:
            a = -((x_AL * mPD - mPD) - 2 * PotPD_EN) / (x_AL - 1)
            b = (-PotPD_EN + x_AL * mPD - mPD) / (x_AL * x_AL - 2 * x_AL + 1)
        else:
            a, b = 2 * PotPD_EN / (F - 1), -PotPD_EN / (F - 1) ** 2
        PDmaxE_AL = b * (F - 1) ** 2 + a * (F - 1) if x_AL < F else PotPD_EN
        PDE_Actual = b * (x_actual - 1) ** 2 + a * (x_actual - 1) if x_actual < F else PDmaxE_AL
        PD_AAfree = PDE_Actual / GEprotDralm
        # Deposition.
        PD = PD_AAfree
        if PD > allowed + 1e-5:
            PD = allowed
            if not self.limited[Etel]:
                self.limited[Etel] = True
                self.nap[Etel] = i
        ExcessProt = D['DigCP'] / 100 * FI_actual * 1000 - PD
        UrinE = ExcessProt / 6.25 * VarUrineLoss + 168 * power(BW, 0.175)
        NEexcessProt = kprotDralm * (ExcessProt * GEprotDralm - UrinE)
        PDfreeNE = (NE - D['DigCP'] * CoefNE[1] / 100) * FI_actual * 1000
        EnergyLD = NEexcessProt + PDfreeNE - (NEm_actual + GEprotDralm * PD * NEPD)
        LD = EnergyLD / 39
        # Phosphorus and calcium.
        Total_P_int = FI_actual * D['dietary_P']
        AD_P_int = FI_actual * D['dietary_P'] * D['dietary_PD']
        F_endoP_ex = F_endoP * D['DM_P'] * FI_actual
        P_abs = F_endoP_ex * reabs_feP + AD_P_int
        U_endoP_ex = U_endoP * BW
        Maint_P = F_endoP_ex + U_endoP_ex
        pot_muscle_PD = 0.279 * power(PD, 1.1121)
        muscle_dep = pot_muscle_PD / Prot_muscle
        BF_dep = 0.8449 * power(LD / 1000, 1.1144) * 1000 / 0.93
        Ca_abs = FI_actual * D['dietary_Ca'] * Ca_dig
        U_endoCa_ex = U_endoCa * BW
        Soft_Ca_ret = (muscle_dep * Ca_cont_muscle + BF_dep * Ca_cont_fat) / 1000
        BoneP_ret_avCa = (Ca_abs - U_endoCa_ex - Soft_Ca_ret) / CaP_ratioBone
        pot_Pret_bone = 0.99 * PotPD * CaProt_ratio / CaP_ratioBone
        relBoneP_def = (self.potBoneP_mass[i] - self.BoneP_mass[i]) / self.potBoneP_mass[i]
        maxBoneP_ret = pot_Pret_bone if relBoneP_def < 0 else (relBoneP_def / 2 + 1) * pot_Pret_bone
        R = (muscle_dep * P_cont_muscle + BF_dep * P_cont_fat) / 1000
        if relBoneP_def < 0.5:
            SoftP_ret = R
            BoneP_ret = (P_abs - Maint_P - SoftP_ret / e_P_growth) * e_P_growth
            BoneP_ret = min(BoneP_ret, BoneP_ret_avCa)
            BoneP_ret = min(BoneP_ret, maxBoneP_ret)
        else:
            BoneP_ret = min((P_abs - Maint_P) * e_P_growth, maxBoneP_ret)
            SoftP_ret = min((P_abs - Maint_P - BoneP_ret / e_P_growth) * e_P_growth, R)
        P_ret = BoneP_ret + SoftP_ret
        surplus_P = P_abs - Maint_P - P_ret / e_P_growth
        dig_Preq = (R + pot_Pret_bone) / e_P_growth + Maint_P
        muscle_gain_avP = (SoftP_ret - BF_dep * P_cont_fat / 1000) / (P_cont_muscle / 1000)
        corr_PD_muscle_avP = (muscle_dep - muscle_gain_avP) * 0.16
        actual_PD = PD - corr_PD_muscle_avP
        result_P = None
        if self.option == 'P':
            PD = actual_PD
            FI_actual_P = FI_actual
            if AD_P_int < 0.85 * dig_Preq:
                FI_actual_P = (0.53 * AD_P_int / dig_Preq + 0.526) * FI_actual
            self.put('FI_actual_P', i, FI_actual_P)
            result_P = FI_actual_P * NE
        self.BoneP_mass[i + 1] = self.BoneP_mass[i] + 0.001 * BoneP_ret
        self.potBoneP_mass[i + 1] = self.potBoneP_mass[i] + 0.001 * pot_Pret_bone
        # The body of the next morning.
        self.Prot[i + 1] = Prot + 0.001 * PD
        self.Lip[i + 1] = self.Lip[i] + 0.001 * LD
        lip = power(1000 * self.Lip[i + 1], B_allom)
        self.eBW[i + 1] = (P_allom * power(1000 * self.Prot[i + 1], B_allom) + L_allom * lip) / 1000
        self.BW[i + 1] = power(self.eBW[i + 1] / a_eBW, 1 / b_eBW)
        self.FI_tot[i] = FI_actual if i == 1 else self.FI_tot[i - 1] + FI_actual
        # Thermal block.
        T = self.T(i)
        MEI_sim_104 = FI_al * DE * 1000 - UrinE
        MEsim_diet_106 = (MEI_sim_104 / 1000) / FI_actual
        NE_181 = PD * GEprotDralm + NEm_actual + EnergyLD
        HI_183 = MEI_sim_104 - NE_181
        THP_184 = MEI_sim_104 - (PD * GEprotDralm + EnergyLD)
        bw067 = power(BW, 0.67)
        EHL_min_189 = 0.09 * bw067 * (8 + 0.07 * BW) / 11.568
        Water_air_191 = RH * T
        humidityFactor_190 = 1.36 - Water_air_191 / 35.9
        Abs_195 = 0.0269 * T * T + 0.0603 * T + 5.3
        EHL_hot_197 = bw067 * (100 * power(BW, -0.33) + 12) * humidityFactor_190 * 0.09
        EHL_wet_198 = bw067 * power(BW, -0.13) * 45.4 * power(AIR, 0.6) * (Abs_195 - Water_air_191) * 0.35 * 0.09
        EHL_max_200 = (EHL_hot_197 + EHL_wet_198) / 11.568
        THL_min_208 = bw067 * (BodyTemp_min - T) * HL_slope / 1000 + EHL_min_189
        THL_max_209 = bw067 * (BodyTemp_max - T) * HL_slope / 1000 + EHL_max_200
        THP_210 = THP_184 / 1000
        if THP_210 > THL_max_209:
            FI_temp_216 = (NEint_al - (THP_210 - THL_max_209)) / NE
        elif THP_210 < THL_min_208:
            FI_temp_216 = (NEint_al - (THP_210 - THL_min_208)) / NE
        else:
            FI_temp_216 = FI_actual
        LCT_219 = 17.9 - 0.0375 * BW
        MaxFi_221 = 0.111 * power(BW, 0.803)
        if not LCT_219 < T:
            MaxFi_221 *= 1 + 0.025 * (LCT_219 - T)
        corrMEI_space_225 = (100 - SPACE) * 0.252
        corrFI_space_227 = FI_temp_216 * MEsim_diet_106 * (100 - corrMEI_space_225) / 100 / MEsim_diet_106
        FI_bulk_230 = (0.192 * BW - 0.000299 * BW * BW) / WHC
        dT_below_LCT_234 = T - LCT_219 if T - LCT_219 < 0 else 0
        dT_below_LCT_NE_235 = power(BW, 0.75) * (-dT_below_LCT_234) * dt_below_LCT_NE_const / 1000
        FI_temp_238 = FI_temp_216 + dT_below_LCT_NE_235 / NE
        actualFI_239 = FI_temp_238
        for limit in (MaxFi_221, corrFI_space_227, FI_bulk_230):
            if limit < actualFI_239:
                actualFI_239 = limit
        en_actual_LCT_241 = actualFI_239 * NE - dT_below_LCT_NE_235
        Diff_247 = FI_temp_238 - FI_actual if THP_210 <= THL_min_208 else 0
        Limit_Fi_250 = actualFI_239
        NE_int_useful_253 = (Limit_Fi_250 - Diff_247) * NE
        NEm_actual_coldStr = None
        if self.option == 'Temp':
            if THP_210 <= THL_min_208:
                HI_183 += Diff_247 * NE * 1000
            NEm_actual_coldStr = NEm_actual + (1000 * dT_below_LCT_NE_235 if THP_210 <= THL_min_208 else 0)
        for k, v in dict(NEint_al=NEint_al, FI_actual=FI_actual, PD=PD, LD=LD, PotPD=PotPD, EnergyLD=EnergyLD,
                         UrinE=UrinE, AAdig_Lys=dig[1], dig_Preq=dig_Preq, surplus_P=surplus_P, P_ret=P_ret,
                         BoneP_ret=BoneP_ret, HI_183=HI_183, THP_210=THP_210, Limit_Fi_250=Limit_Fi_250,
                         NE_int_useful_253=NE_int_useful_253, NEm_actual_coldStr=NEm_actual_coldStr,
                         CrudeProt=D['CrudeProt'], DigCrudeProt=D['DigCrudeProt'], DM=D['DM']).items():
            self.put(k, i, v)
        return result_P if self.option == 'P' else en_actual_LCT_241

    def run(self):
        for i in range(1, LENGTH + 1):
            age = FIRST_AGE + i - 1
            Etel = 1
            kind, value = SWITCH2
            if (kind == 1 and age >= value) or (kind == 2 and self.BW[i] >= value):
                Etel = 2
            kind, value = SWITCH3
            if (kind == 1 and age >= value) or (kind == 2 and self.BW[i] >= value):
                Etel = 3
            if Etel == 2 and self.napk2 == 0:
                self.napk2 = i
            if Etel == 3 and self.napk3 == 0:
                self.napk3 = i
            D = diet_record(Etel)
            bw = self.BW[i]
            NEint_al = 0.75 * (1 + self.ag * self.bg * bw * math.exp(-self.bg * bw)) * power(bw, 0.6)
            if self.option == 'Temp':
                y = self.day(i, NEint_al, D, Etel)
                if y - 1e-10 > NEint_al:
                    self.day(i, self.get('NE_int_useful_253', i), D, Etel)
                    self.settle.append('twice')
                elif y + 1e-10 < NEint_al:
                    raise SystemExit('day %d needs the intake search: choose a cooler climate' % i)
                else:
                    self.settle.append('once')
            elif self.option == 'P':
                limited = self.day(i, NEint_al, D, Etel)
                self.day(i, limited, D, Etel)
            else:
                self.day(i, NEint_al, D, Etel)
        surplus = 0.0
        for k in range(1, LENGTH + 1):
            g = lambda n: self.get(n, k)
            surplus += (g('CrudeProt') * 10 * g('FI_actual') * g('DigCrudeProt') / 100
                        - (0.4655 * power(self.BW[k], 0.75) + g('DM') / 100 * g('FI_actual') * 8.5167)
                        - 1.15 * g('PD')) / 6.25
        self.CalcNSurplus = surplus
        return self


# Climate of the fixture: air speed, humidity, space and capacity fixed.
AIR, RH, SPACE, WHC = 0.2, 0.7, 100, 2.5
mild = lambda k: 18 + k % 7   # 18..24 degrees
steady = lambda k: 18 + k % 3  # 18..20 degrees: no day needs the intake search

if __name__ == '__main__':
    for name, option, climate, series in (
            ('P option, mild climate', 'P', mild,
             ('BW', 'Prot', 'Lip', 'FI_tot', 'FI_actual', 'PD', 'LD', 'FI_actual_P', 'dig_Preq', 'surplus_P',
              'BoneP_mass', 'THP_210', 'HI_183', 'Limit_Fi_250')),
            ('temperature effect, steady mild climate', 'Temp', steady,
             ('BW', 'Prot', 'Lip', 'FI_tot', 'FI_actual', 'NEint_al', 'PD', 'LD', 'HI_183', 'NEm_actual_coldStr',
              'Limit_Fi_250'))):
        r = Run(option, climate).run()
        print('//', name)
        print('// napk2 %d napk3 %d steps %d limited %s rows %s days %s' % (
            r.napk2, r.napk3, r.steps, [r.limited[p] for p in (1, 2, 3)], [r.limited_row[p] for p in (1, 2, 3)],
            [r.nap[p] for p in (1, 2, 3)]))
        if option == 'Temp':
            print('// settled once on %d days, twice on %d' % (r.settle.count('once'), r.settle.count('twice')))
        print('// CalcNSurplus %.17g' % r.CalcNSurplus)
        print('// ' + ', '.join(series))
        for i in (1, 2, 30, 31, r.napk3 - 1, r.napk3, 90, LENGTH):
            vals = []
            for n in series:
                if n in ('BW', 'Prot', 'Lip', 'FI_tot', 'BoneP_mass'):
                    arr = {'BW': r.BW, 'Prot': r.Prot, 'Lip': r.Lip, 'FI_tot': r.FI_tot, 'BoneP_mass': r.BoneP_mass}[n]
                    vals.append(arr[i])
                else:
                    vals.append(r.get(n, i))
            print('{%d, %s},' % (i, ', '.join('%.17g' % v for v in vals)))
        print('// next morning after the last day: BW %.17g Prot %.17g Lip %.17g' % (
            r.BW[LENGTH + 1], r.Prot[LENGTH + 1], r.Lip[LENGTH + 1]))

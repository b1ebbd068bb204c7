#!/usr/bin/env python3
"""Independent reference values for the whole-run tests of the growth models.

Straight transcription of the model equations with Python's own math; the
sheet constants are typed in from their published tables, the feeds are the
two fixture feeds of growth_model_test.cpp. Run it and paste the printed
values into the test when the fixture changes:  python3 growth_model_reference.py
"""
import math

# --- fixture feeds (g/kg, digestibilities %) -------------------------------
FEEDS = {
    1: dict(DM=873, Ash=54, Fat=24, CP=201, Starch=438, Sugars=37.1, OMD=88.4, FatD=46.8, CPD=85.1,
            AA=[201, 10.2, 3.1, 3.3, 2.2, 7.0, 9.2, 6.4, 15.0, 7.8, 9.2, 5.0, 11.5],
            SID=[86.5, 87.8, 89, 82, 85, 84, 87, 87, 88, 86, 84, 88, 90]),
    2: dict(DM=870, Ash=50, Fat=30, CP=150, Starch=480, Sugars=40, OMD=86, FatD=50, CPD=82,
            AA=[150, 7.0, 2.2, 2.6, 1.5, 5.0, 6.8, 4.8, 11.5, 5.6, 7.0, 3.8, 8.6],
            SID=[83, 86, 88, 80, 82, 80, 85, 85, 86, 84, 82, 86, 88]),
}

# --- sheets ---------------------------------------------------------------
AA_endog = [8.5167, 0.3133, 0.0867, 0.14, 0.1167, 0.33, 0.2733, 0.2233, 0.4267, 0.2567, 0.3567, 0.13, 0.28]
AAm75 = [0.4655, 0.0284, 0.008, 0.0094, 0.0044, 0.0171, 0.0167, 0.0109, 0.0324, 0.0149, 0.0202, 0.0115, 0]
kAA = [0.85, 0.72, 0.64, 0.37, 0.57, 0.61, 0.82, 0.67, 0.76, 0.67, 0.71, 0.93, 1.54]
AaBody = [1, 0.0696, 0.0188, 0.0103, 0.0095, 0.037, 0.0378, 0.0286, 0.0717, 0.0346, 0.0467, 0.0279, 0.0626]
CoefNE = dict(fat=35.01, prot=12.08, starch=14.32, sugars=11.94, residue=8.64)
a_eBW, b_eBW, P_allom, B_allom, L_allom = 0.8901791, 1.0142019, 8.7845, 0.94406, 1.2566
FHP_slope, FHP_init, standing, NEact60h, kBR = 0.17540541, 436.47, 4, 51.7241379, 0.7084
mPD1, BWPDmax, BW1, Maintenance = 199.92, 70, 19.999, 1
GEprotDralm, kprotDralm, VarUrineLoss, NEPD = 23.8, 0.52, 31.1, 0.484


def diet(f):
    F = FEEDS[f]
    DM, Ash, Fat, CP, St, Su = (0.1 * F[k] for k in ('DM', 'Ash', 'Fat', 'CP', 'Starch', 'Sugars'))
    OM = DM - Ash
    dFat, dCP, dOM = Fat * F['FatD'] / 100, CP * F['CPD'] / 100, OM * F['OMD'] / 100
    dRes = dOM - (dFat + dCP + St + Su)
    NE = (dFat * CoefNE['fat'] + dCP * CoefNE['prot'] + St * CoefNE['starch'] + Su * CoefNE['sugars']
          + dRes * CoefNE['residue']) / 100
    dig = [0.01 * (a / 10) * s for a, s in zip(F['AA'], F['SID'])]
    return dict(DM=DM, DigCP=dCP, NE=NE, AAdig=dig)


def pig_run(X, age_init, duration, plan):
    prec, meanPD, FI50, FI100, BW_init = X
    c, d = 0.75, 0.6
    P = c * 50 ** d - FI50
    Q = c * 100 ** d - FI100
    r = 0.5 * Q / P
    ag = -2 * P * P * 25 ** (-d) / (Q * c * (d * math.log(2) - math.log(r)))
    bg = 0.02 * (d * math.log(2) - math.log(r))
    eBWin = a_eBW * BW_init ** b_eBW
    Prot_init = 0.16 * eBWin
    Prot_final = Prot_init + duration * meanPD / 1000
    B = math.exp(-prec * duration)
    Pmat = Prot_final * (Prot_final / Prot_init) ** (B / (1 - B))
    BW, Prot = [None, BW_init], [None, Prot_init]
    eBW = [None, a_eBW * BW_init ** b_eBW]
    q = (1000 * eBW[1] - P_allom * (1000 * Prot[1]) ** B_allom) / L_allom
    Lip = [None, (q / 1000 ** B_allom) ** (1 / B_allom) if q > 0 else 0.0]
    out = dict(FI_tot=[None], PD=[None], LD=[None], FI_al=[None], Diet=[None], x_AL=[None])
    fi_tot = 0.0
    diet1, diet2, sfp, tc = plan
    for i in range(1, duration + 1):
        age = age_init + i - 1
        f = diet1
        if (sfp == 1 and age >= tc) or (sfp == 2 and BW[i] >= tc):
            f = diet2
        D = diet(f)
        bw = BW[i]
        NEI = 0.75 * bw ** 0.6 * (1 + ag * bg * bw * math.exp(-bg * bw))
        FI = NEI / D['NE']
        fi_tot += FI
        pdk = []
        for j in range(13):
            dig = 10 * D['AAdig'][j] * FI
            m = AAm75[j] * bw ** 0.75 + D['DM'] / 100 * FI * AA_endog[j]
            pdk.append((dig - m) * kAA[j] / AaBody[j])

        def pooled(a, b):
            da = 10 * D['AAdig'][a] * FI - (AAm75[a] * bw ** 0.75 + D['DM'] / 100 * FI * AA_endog[a])
            db = 10 * D['AAdig'][b] * FI - (AAm75[b] * bw ** 0.75 + D['DM'] / 100 * FI * AA_endog[b])
            return (da * kAA[a] + db * kAA[b]) / (AaBody[a] + AaBody[b])
        cands = [pdk[k] for k in (1, 2, 4, 5, 6, 8, 9, 10, 11, 12)] + [pooled(2, 3), pooled(6, 7)]
        PD_AA = min(cands)
        FHP = FHP_init + FHP_slope * FI * D['NE'] * 1000 / bw ** 0.6
        NEm = bw ** 0.6 * (standing * NEact60h + kBR * FHP) * Maintenance
        x = 1000 * NEI / NEm
        PotPD_EN = 1000 * prec * Prot[i] * math.log(Pmat / Prot[i]) * GEprotDralm
        mPD = (mPD1 * BWPDmax - bw * mPD1) / (BWPDmax - BW1) * NEm / 1000
        F = 0.5 * (x * x * mPD - 2 * x * PotPD_EN - mPD) / (x * mPD - mPD - PotPD_EN)
        if F <= 1 or PotPD_EN / (x - 1) <= mPD:
            a, b = PotPD_EN / (x - 1), 0.0
        elif mPD >= 0:
            a = (2 * PotPD_EN - (x * mPD - mPD)) / (x - 1)
            b = (x * mPD - mPD - PotPD_EN) / (x - 1) ** 2
        else:
            a, b = 2 * PotPD_EN / (F - 1), -PotPD_EN / (F - 1) ** 2
        PDE = a * (x - 1) + b * (x - 1) ** 2 if x < F else PotPD_EN
        PD = min(PDE / GEprotDralm, PD_AA)
        excess = D['DigCP'] / 100 * FI * 1000 - PD
        urine = excess / 6.25 * VarUrineLoss + 168 * bw ** 0.175
        NEexcess = kprotDralm * (excess * GEprotDralm - urine)
        PDfreeNE = (D['NE'] - D['DigCP'] * CoefNE['prot'] / 100) * FI * 1000
        EnergyLD = NEexcess + PDfreeNE - (NEm + GEprotDralm * PD * NEPD)
        LD = EnergyLD / 39
        Prot.append(Prot[i] + PD / 1000)
        Lip.append(Lip[i] + LD / 1000)
        lip_term = (1000 * Lip[i + 1]) ** B_allom if Lip[i + 1] > 0 else 0.0
        eBW.append((L_allom * lip_term + P_allom * (1000 * Prot[i + 1]) ** B_allom) / 1000)
        BW.append((eBW[i + 1] / a_eBW) ** (1 / b_eBW))
        for k, v in (('FI_tot', fi_tot), ('PD', PD), ('LD', LD), ('FI_al', FI), ('Diet', f), ('x_AL', x)):
            out[k].append(v)
    out.update(BW=BW, Prot=Prot, Lip=Lip, eBW=eBW)
    return out




# --- broiler ----------------------------------------------------------------
BR_endog = [5.237, 0.233, 0.087, 0.161, 0.117, 0.442, 0.301, 0.326, 0.403, 0.273, 0.334, 0.125, 0.275, 0.124]
BR_m75 = [0.3611, 0.0239, 0.007, 0.0047, 0.0035, 0.0138, 0.0137, 0.009, 0.0271, 0.0124, 0.0164, 0.0102, 0, 0.0117]
BR_kAA = [0.85, 0.77, 0.78, 0.78, 0.7, 0.73, 0.82, 0.67, 0.76, 0.67, 0.73, 0.93, 1.54, 0.78]
BR_body = [1, 0.0684, 0.0196, 0.0097, 0.0069, 0.0388, 0.0367, 0.0294, 0.0686, 0.0372, 0.0387, 0.0248, 0.0618, 0.0293]
BR_feather = [0, 0.0217, 0.0052, 0.0683, 0.0074, 0.0449, 0.0465, 0.0332, 0.0751, 0.0431, 0.0572, 0.0098, 0.0683, 0.0269]
BR_kfeather = [0.85] * 14
POULTRY_NE = dict(fat=32.87, prot=14.23, starch=13.07, sugars=7.61, residue=11.07)


def broiler_diet(f):
    F = FEEDS[f]
    DM, Ash, Fat, CP, St, Su = (0.1 * F[k] for k in ('DM', 'Ash', 'Fat', 'CP', 'Starch', 'Sugars'))
    OM = DM - Ash
    dFat, dCP, dOM = Fat * F['FatD'] / 100, CP * F['CPD'] / 100, OM * F['OMD'] / 100
    dRes = dOM - (dFat + dCP + St + Su)
    NE = (dFat * POULTRY_NE['fat'] + dCP * POULTRY_NE['prot'] + St * POULTRY_NE['starch']
          + Su * POULTRY_NE['sugars'] + dRes * POULTRY_NE['residue']) / 100
    dig = [0.01 * (a / 10) * s for a, s in zip(F['AA'], F['SID'])]
    met, cys = F['AA'][2], F['AA'][3]
    sid = (F['SID'][2] * met + F['SID'][3] * cys) / (met + cys) if met + cys else 0.0
    dig.append(0.01 * (met / 10 + cys / 10) * sid)
    return dict(DM=DM, DigCP=dCP, NE=NE, AAdig=dig)


def broiler_run(X, duration, plan, sex):
    prec, meanPD, Y1, Y2, BW_init = X
    c, d = 0.8, 0.7
    D = c * 2 ** d - Y2
    s = math.log(2 * (c - Y1) / D) + d * math.log(2)
    bg, ag = s, -2 * 2 ** d * (Y1 - c) ** 2 / (D * s * c)
    a_eBW, b_eBW = 0.9386, 0.9848
    eBW = [None, a_eBW * BW_init ** b_eBW]
    Prot_init = 0.17 * eBW[1]
    Prot_final = Prot_init + duration * meanPD / 1000
    B = math.exp(-prec * duration)
    Pmat = Prot_final * (Prot_final / Prot_init) ** (B / (1 - B))
    ash = (lambda p: 0.1682 * p ** 0.9497) if sex == 1 else (lambda p: 0.1548 * p ** 0.9281)
    BW = [None, BW_init]
    FW = [None, 0.0276 * eBW[1] ** 1.0013 * 1000]
    FP = [None, 0.8505 * FW[1] ** 1.0093]
    FWdep, FPdep = [None, 0.2 * FW[1]], [None, 0.2 * FP[1]]
    eFFBW = [None, eBW[1] - FW[1] / 1000]
    P = [None, Prot_init - FP[1] / 1000]
    L = [None, 0.1 * eFFBW[1]]
    out = dict(FI_tot=[None], PD=[None], LD=[None], Diet=[None])
    fi_tot = 0.0
    diet1, diet2, sfp, tc = plan
    for i in range(1, duration + 1):
        f = diet1
        if (sfp == 1 and i - 1 >= tc) or (sfp == 2 and BW[i] >= tc):
            f = diet2
        Dt = broiler_diet(f)
        bw = BW[i]
        NEI = c * bw ** d * (1 + ag * bg * bw * math.exp(-bg * bw))
        FI = NEI / Dt['NE']
        fi_tot += FI
        if i >= 42:
            moult = 0.01
        elif i >= 29:
            moult = 5e-10 * (i - 1) ** 4.6698 if sex == 1 else 9e-11 * (i - 1) ** 5.5421
        else:
            moult = 0.0
        pdk = []
        for j in range(14):
            dig = 10 * Dt['AAdig'][j] * FI
            m = BR_m75[j] * bw ** 0.75 + Dt['DM'] / 100 * FI * BR_endog[j]
            if j > 0:
                m += moult * FP[i] * BR_feather[j] + FPdep[i] * BR_feather[j] / BR_kfeather[j]
            pdk.append((dig - m) * BR_kAA[j] / BR_body[j])
        PD_AA = min(pdk[k] for k in (1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13))
        FHP = 460 * bw ** 0.7
        NEm = 0.7084 * FHP + FHP * 33 / 100
        x = 1000 * NEI / NEm
        PotPD_EN = 1000 * prec * P[i] * math.log(Pmat / P[i]) * 23.8
        mPD = (250 * 2.8 - bw * 250) / (2.8 - 0.045) * NEm / 1000
        F = 0.5 * (x * x * mPD - 2 * x * PotPD_EN - mPD) / (x * mPD - mPD - PotPD_EN)
        if F <= 1 or PotPD_EN / (x - 1) <= mPD:
            a, b = PotPD_EN / (x - 1), 0.0
        elif mPD >= 0:
            a = (2 * PotPD_EN - (x * mPD - mPD)) / (x - 1)
            b = (x * mPD - mPD - PotPD_EN) / (x - 1) ** 2
        else:
            a, b = 2 * PotPD_EN / (F - 1), -PotPD_EN / (F - 1) ** 2
        PDE = a * (x - 1) + b * (x - 1) ** 2 if x < F else PotPD_EN
        PD = min(PDE / 23.8, PD_AA)
        excess = Dt['DigCP'] / 100 * FI * 1000 - PD
        urine = excess / 6.25 * 33.97 + 2.75 * 33.97 * FHP / 1000
        NEexcess = kprotDralm * (excess * 23.8 - urine)
        PDfreeNE = (Dt['NE'] - Dt['DigCP'] * 14.23 / 100) * FI * 1000
        LD = (NEexcess + PDfreeNE - (NEm + 23.8 * PD * NEPD)) / 39
        P.append(P[i] + PD / 1000)
        L.append(L[i] + LD / 1000)
        eFFBW.append(P[i + 1] + L[i + 1] + 3.918 * P[i + 1] ** 0.9234 + ash(P[i + 1]))
        FW.append(0.0284 * eFFBW[i + 1] ** 1.0001 * 1000)
        FP.append(0.8505 * FW[i + 1] ** 1.0093)
        FWdep.append(FW[i + 1] - FW[i])
        FPdep.append(FP[i + 1] - FP[i])
        eBW.append(FW[i + 1] / 1000 + eFFBW[i + 1])
        BW.append((eBW[i + 1] / a_eBW) ** (1 / b_eBW))
        for k, v in (('FI_tot', fi_tot), ('PD', PD), ('LD', LD), ('Diet', f)):
            out[k].append(v)
    out.update(BW=BW, eFFBP=P, eFFBL=L, FW=FW)
    return out


if __name__ == '__main__':
    o = pig_run((0.012, 140, 24, 36, 25), 70, 12, (1, 2, 2, 28))
    for i in range(1, 13):
        print('{%d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g}, // day %d' % (
            i, o['Diet'][i], o['BW'][i], o['FI_tot'][i], o['Prot'][i], o['Lip'][i], o['PD'][i], o['LD'][i], i))
    print('BW[13] = %.17g, Prot[13] = %.17g, Lip[13] = %.17g' % (o['BW'][13], o['Prot'][13], o['Lip'][13]))
    print()
    for sex in (1, 0):
        o = broiler_run((0.04, 12, 0.95, 1.6, 0.045), 45, (1, 2, 1, 11), sex)
        print('sex', sex)
        for i in (1, 2, 11, 12, 28, 29, 30, 41, 42, 45):
            print('{%d, %d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g},' % (
                sex, i, o['Diet'][i], o['BW'][i], o['FI_tot'][i], o['eFFBP'][i], o['eFFBL'][i], o['FW'][i],
                o['PD'][i], o['LD'][i]))
        print('BW[46] = %.17g' % o['BW'][46])
    print()
    # Pig runs through each branch of the protein deposition response:
    # parabola below its vertex, parabola beyond 70 kg (falling marginal
    # response), and the linear response; energy limits deposition in all.
    for X, age, plan in (((0.002, 60, 24, 36, 22), 60, (2, 1, 1, 65)),
                         ((0.012, 140, 24, 36, 80), 150, (1, 2, 1, 155)),
                         ((0.003, 60, 30, 40, 22), 60, (2, 1, 1, 65))):
        o = pig_run(X, age, 10, plan)
        print('{{%s}, %d, {%d, %d, %d, %d}, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g},' % (
            ', '.join(repr(v) for v in X), age, *plan, o['PD'][1], o['LD'][1], o['PD'][10], o['FI_tot'][10],
            o['BW'][11], o['Prot'][11], o['Lip'][11]))

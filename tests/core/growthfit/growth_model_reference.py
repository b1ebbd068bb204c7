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


if __name__ == '__main__':
    o = pig_run((0.012, 140, 24, 36, 25), 70, 12, (1, 2, 2, 28))
    for i in range(1, 13):
        print('{%d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g}, // day %d' % (
            i, o['Diet'][i], o['BW'][i], o['FI_tot'][i], o['Prot'][i], o['Lip'][i], o['PD'][i], o['LD'][i], i))
    print('BW[13] = %.17g, Prot[13] = %.17g, Lip[13] = %.17g' % (o['BW'][13], o['Prot'][13], o['Lip'][13]))

/*
 * Inverts a matrix in its own storage and solves for the attached right-hand columns in the same
 * sweep. Each pass moves the largest remaining element onto the diagonal, scales its row and
 * clears its column from the other rows, while PRow and PCol record the interchanges. These are
 * undone only after the last pass, so an early exit leaves A permuted as well as half reduced.
 */
#include "numlib/gauss_jordan.h"

#include <cmath>

namespace kv::numlib {

void GaussJordan(TMatrix& A, int Lb, int Ub1, int Ub2, Float& Det) {
    if (Ub2 < Ub1) {
        SetErrCode(MatErrDim);
        return;
    }
    TIntVector PRow(Ub1), PCol(Ub1);
    TVector MCol(Ub1);
    Det = 1.0;

    for (int K = Lb; K <= Ub1; ++K) {
        // Pivot search over the remaining square block; ties keep the first
        // element met row by row.
        Float Pvt = A[K][K];
        int Ik = K, Jk = K;
        for (int I = K; I <= Ub1; ++I)
            for (int J = K; J <= Ub1; ++J)
                if (std::fabs(A[I][J]) > std::fabs(Pvt)) {
                    Pvt = A[I][J];
                    Ik = I;
                    Jk = J;
                }
        PRow[K] = Ik;
        PCol[K] = Jk;

        Det *= Pvt;
        // Each interchange flips the sign: for rows (0, 2) and (3, 0) the pivots are 3 and 2 with
        // one row swap, giving -6.
        if (Ik != K) Det = -Det;
        if (Jk != K) Det = -Det;

        if (std::fabs(Pvt) < MachEp) {
            SetErrCode(MatSing);
            return;
        }

        if (Ik != K)
            for (int J = Lb; J <= Ub2; ++J) FSwap(A[Ik][J], A[K][J]);
        // Only the square part takes part here, since a column swap renumbers the unknowns and not
        // the right-hand sides.
        if (Jk != K)
            for (int I = Lb; I <= Ub1; ++I) FSwap(A[I][Jk], A[I][K]);

        // The pivot column is saved as multipliers and replaced by a unit column, so the row
        // operations below build the inverse in its place.
        for (int I = Lb; I <= Ub1; ++I) {
            if (I == K) {
                MCol[I] = 0.0;
                A[K][K] = 1.0;
            } else {
                MCol[I] = A[I][K];
                A[I][K] = 0.0;
            }
        }

        const Float inv = 1.0 / Pvt;
        for (int J = Lb; J <= Ub2; ++J) A[K][J] *= inv;

        for (int I = Lb; I <= Ub1; ++I) {
            if (I == K) continue;
            const Float m = MCol[I];
            for (int J = Lb; J <= Ub2; ++J) A[I][J] -= m * A[K][J];
        }
    }

    // Undo the interchanges, last step first.
    for (int I = Ub1; I >= Lb; --I)
        if (PCol[I] != I)
            for (int J = Lb; J <= Ub2; ++J) FSwap(A[I][J], A[PCol[I]][J]);
    // Row swaps of a matrix become column swaps of its inverse, hence the crossed roles of PRow
    // and PCol.
    for (int J = Ub1; J >= Lb; --J)
        if (PRow[J] != J)
            for (int I = Lb; I <= Ub1; ++I) FSwap(A[I][J], A[I][PRow[J]]);

    SetErrCode(MatOk);
}

}  // namespace kv::numlib

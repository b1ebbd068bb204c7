/*
 * Holds the out-of-line parts of the vector and matrix types: the throwing index error, the matrix
 * constructor, and the routines that allocate or release by assigning a fresh object, so old
 * elements are never carried over.
 */
#include "numlib/types.h"

namespace kv::numlib {

namespace detail {
void index_error(int i, int ub) {
    throw RangeError("Index " + std::to_string(i) + " outside 0.." + std::to_string(ub));
}
}  // namespace detail

TMatrix::TMatrix(int ub1, int ub2) {
    if (ub1 < 0 || ub1 > MAX_VEC || ub2 < 0 || ub2 > MAX_FLT) return;
    // A row is limited to what its 16-bit byte count can describe.
    if (ub2 > MAX_ROW_UB)
        throw RangeError("Matrix row bound " + std::to_string(ub2) + " above " +
                         std::to_string(MAX_ROW_UB));
    // Bounds are inclusive, so (2, 3) stores 3 * 4 = 12 zeros; widening before the product avoids
    // int overflow.
    a_.assign((static_cast<std::size_t>(ub1) + 1) * (static_cast<std::size_t>(ub2) + 1), 0.0);
    ub1_ = ub1;
    ub2_ = ub2;
}

void DimVector(TVector& V, int Ub) { V = TVector(Ub); }
void DimIntVector(TIntVector& V, int Ub) { V = TIntVector(Ub); }
// The new matrix is built before the assignment, so when the constructor throws, A keeps its old
// contents.
void DimMatrix(TMatrix& A, int Ub1, int Ub2) { A = TMatrix(Ub1, Ub2); }
void DelVector(TVector& V, int) { V = TVector(); }
void DelIntVector(TIntVector& V, int) { V = TIntVector(); }
void DelMatrix(TMatrix& A, int, int) { A = TMatrix(); }

}  // namespace kv::numlib

#pragma once
// Gauss-Jordan elimination with full pivoting (namespace kv::numlib).
//
// How to call it:
//   TMatrix a(n, n + 1);       // columns 1..n: the matrix, column n+1: a right-hand side
//   Float det;
//   GaussJordan(a, 1, n, n + 1, det);
//   if (MathErr() == MatOk) { a[i][j]: the inverse; a[i][n + 1]: the solution }
// Codes: MatOk; MatSing (a pivot below MachEp: the matrix is left partly
// transformed and must not be used); MatErrDim (Ub2 < Ub1: nothing changed).
#include "numlib/types.h"

namespace kv::numlib {

// Inverts the square part (rows and columns Lb..Ub1) of A in place and
// solves for the right-hand columns Ub1+1..Ub2; Det receives the determinant.
void GaussJordan(TMatrix& A, int Lb, int Ub1, int Ub2, Float& Det);

}  // namespace kv::numlib

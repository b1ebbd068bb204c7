#pragma once
// Base types of the numerical library (namespace kv::numlib).
//
// How to call it:
//   TVector x(5);            // elements 0..5, all 0; use x[1]..x[5]
//   TMatrix h(5, 5);         // elements (0..5, 0..5), all 0; use h[i][j], i, j >= 1
//   x.Ub()                   // upper bound (-1 for an empty, "nil" vector)
//   Float f(TVector& x);     // any callable of this shape is a TFuncNVar,
//   auto obj = [&](TVector& x) { return model.rss(x); };   // state captured freely
//   Marquardt(obj, hessgrad, x, 1, 5, ...);                 // no copy, no allocation
//   if (MathErr() != OptOk) ...                              // read right after the call
//
// The objective types are non-owning references to a callable: the callable
// must outlive the call that receives it (pass a named lambda or a temporary
// straight into the call; never store a TFuncNVar beyond the callable).
//
// The error code is per thread: a routine run on a worker thread leaves its
// code in that thread only. Routines that report set it; allocation,
// sorting and statistics leave it alone.
//
// Index checks: with NDEBUG undefined (or KV_NUMLIB_CHECKED defined) every
// element access is checked and a bad index throws kv::RangeError; in
// release builds access is a plain array access.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/errors.h"

#if !defined(NDEBUG) && !defined(KV_NUMLIB_CHECKED)
#define KV_NUMLIB_CHECKED 1
#endif

namespace kv::numlib {

using Float = double;

// Largest upper bounds of vectors and matrices.
inline constexpr int MAX_FLT = 268435454;
inline constexpr int MAX_INT = 536870910;
inline constexpr int MAX_VEC = 536870910;
// A matrix row holds at most this many elements beyond index 0.
inline constexpr int MAX_ROW_UB = 8190;

// Error codes: elementary and special functions.
inline constexpr int FOk = 0;
inline constexpr int FDomain = -1;
inline constexpr int FSing = -2;
inline constexpr int FOverflow = -3;
inline constexpr int FUnderflow = -4;
inline constexpr int FTLoss = -5;
inline constexpr int FPLoss = -6;
// Error codes: matrices.
inline constexpr int MatOk = 0;
inline constexpr int MatNonConv = -1;
inline constexpr int MatSing = -2;
inline constexpr int MatErrDim = -3;
inline constexpr int MatNotPD = -4;
// Error codes: optimisation.
inline constexpr int OptOk = 0;
inline constexpr int OptNonConv = -1;
inline constexpr int OptSing = -2;
inline constexpr int OptBigLambda = -5;

// Shared constants.
inline constexpr Float MachEp = 2.220446049250313e-16;  // 2^-52
inline constexpr Float MaxNum = 1.797693134862315e+308;
inline constexpr Float MaxLog = 709.782712893384;
inline constexpr Float MinLog = -708.3964185322641;
inline constexpr Float Gold = 1.618033988749895;
inline constexpr Float CGold = 0.38196601125010515;

// Vectors and matrices are always zero-filled when allocated.
inline constexpr bool gAutoInit = true;

namespace detail {
[[noreturn]] void index_error(int i, int ub);
}

// Vector of Floats with elements 0..Ub(); the program uses 1..n.
class TVector {
public:
    TVector() = default;
    // Ub < 0 gives an empty vector; Ub > MAX_FLT as well (see DimVector).
    explicit TVector(int ub) {
        if (ub >= 0 && ub <= MAX_FLT) v_.assign(static_cast<std::size_t>(ub) + 1, 0.0);
    }

    int Ub() const { return static_cast<int>(v_.size()) - 1; }
    bool empty() const { return v_.empty(); }
    explicit operator bool() const { return !v_.empty(); }

    Float& operator[](int i) {
        check(i);
        return v_[static_cast<std::size_t>(i)];
    }
    const Float& operator[](int i) const {
        check(i);
        return v_[static_cast<std::size_t>(i)];
    }

    Float* data() { return v_.data(); }
    const Float* data() const { return v_.data(); }
    void fill(Float value) { std::fill(v_.begin(), v_.end(), value); }
    bool operator==(const TVector&) const = default;

private:
    void check([[maybe_unused]] int i) const {
#ifdef KV_NUMLIB_CHECKED
        if (i < 0 || i > Ub()) detail::index_error(i, Ub());
#endif
    }
    std::vector<Float> v_;
};

// Vector of 32-bit integers with elements 0..Ub().
class TIntVector {
public:
    TIntVector() = default;
    explicit TIntVector(int ub) {
        if (ub >= 0 && ub <= MAX_INT) v_.assign(static_cast<std::size_t>(ub) + 1, 0);
    }
    int Ub() const { return static_cast<int>(v_.size()) - 1; }
    bool empty() const { return v_.empty(); }
    explicit operator bool() const { return !v_.empty(); }
    int& operator[](int i) {
        check(i);
        return v_[static_cast<std::size_t>(i)];
    }
    const int& operator[](int i) const {
        check(i);
        return v_[static_cast<std::size_t>(i)];
    }

private:
    void check([[maybe_unused]] int i) const {
#ifdef KV_NUMLIB_CHECKED
        if (i < 0 || i > Ub()) detail::index_error(i, Ub());
#endif
    }
    std::vector<int> v_;
};

// Matrix of Floats with elements (0..Ub1(), 0..Ub2()), stored row by row.
// Element (i, j) is A[i][j] (row i, column j).
class TMatrix {
public:
    template <class T>
    class RowRef {
    public:
        RowRef(T* p, int ub2) : p_(p), ub2_(ub2) {}
        T& operator[](int j) const {
#ifdef KV_NUMLIB_CHECKED
            if (j < 0 || j > ub2_) detail::index_error(j, ub2_);
#endif
            return p_[j];
        }

    private:
        T* p_;
        [[maybe_unused]] int ub2_;
    };

    TMatrix() = default;
    // An out-of-range bound gives an empty matrix; a row longer than
    // MAX_ROW_UB + 1 elements throws kv::RangeError (see DimMatrix).
    TMatrix(int ub1, int ub2);

    int Ub1() const { return ub1_; }
    int Ub2() const { return ub2_; }
    bool empty() const { return a_.empty(); }
    explicit operator bool() const { return !a_.empty(); }

    RowRef<Float> operator[](int i) { return {row(i), ub2_}; }
    RowRef<const Float> operator[](int i) const { return {row(i), ub2_}; }
    Float& operator()(int i, int j) { return (*this)[i][j]; }
    Float operator()(int i, int j) const { return (*this)[i][j]; }
    bool operator==(const TMatrix&) const = default;

private:
    Float* row(int i) { return a_.data() + offset(i); }
    const Float* row(int i) const { return a_.data() + offset(i); }
    std::size_t offset(int i) const {
#ifdef KV_NUMLIB_CHECKED
        if (i < 0 || i > ub1_) detail::index_error(i, ub1_);
#endif
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(ub2_ + 1);
    }
    std::vector<Float> a_;
    int ub1_ = -1;
    int ub2_ = -1;
};

// Allocation routines in the library's own style. A bound out of range
// leaves the vector or matrix empty ("nil"); test it with operator bool.
void DimVector(TVector& V, int Ub);
void DimIntVector(TIntVector& V, int Ub);
void DimMatrix(TMatrix& A, int Ub1, int Ub2);
void DelVector(TVector& V, int Ub = 0);
void DelIntVector(TIntVector& V, int Ub = 0);
void DelMatrix(TMatrix& A, int Ub1 = 0, int Ub2 = 0);

// ---------------------------------------------------------------------------
// Error code, one per thread, 0 at the start of every thread.
inline thread_local int gErrCode = 0;

inline void SetErrCode(int ErrCode) { gErrCode = ErrCode; }
inline int MathErr() { return gErrCode; }
// Stores ErrCode and returns DefVal: the failure exit of the functions.
inline Float DefaultVal(int ErrCode, Float DefVal) {
    gErrCode = ErrCode;
    return DefVal;
}

// -1 for X < 0, otherwise 1 (so 0 gives 1).
inline Float Sgn(Float X) { return X < 0.0 ? -1.0 : 1.0; }
inline void FSwap(Float& X, Float& Y) { std::swap(X, Y); }

// ---------------------------------------------------------------------------
// Non-owning reference to a callable: two words, no allocation, one
// indirect call per invocation. Binds lambdas (with captures), function
// objects and plain functions.
template <class Sig>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept {  // implicit by design
        using Fn = std::remove_reference_t<F>;
        using D = std::remove_cvref_t<F>;
        if constexpr (std::is_function_v<Fn>) {
            s_.fn = reinterpret_cast<void (*)()>(&f);
            call_ = [](Storage s, Args... a) -> R {
                return std::invoke(reinterpret_cast<Fn*>(s.fn), std::forward<Args>(a)...);
            };
        } else if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
            s_.fn = reinterpret_cast<void (*)()>(f);
            call_ = [](Storage s, Args... a) -> R {
                return std::invoke(reinterpret_cast<D>(s.fn), std::forward<Args>(a)...);
            };
        } else {
            s_.obj = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
            call_ = [](Storage s, Args... a) -> R {
                return std::invoke(*static_cast<Fn*>(s.obj), std::forward<Args>(a)...);
            };
        }
    }

    R operator()(Args... a) const { return call_(s_, std::forward<Args>(a)...); }

private:
    union Storage {
        void* obj;
        void (*fn)();
    };
    Storage s_;
    R (*call_)(Storage, Args...);
};

// Objective of n variables: X holds the point in elements Lb..Ub. The
// callee may change X while it works but must give it back unchanged.
using TFuncNVar = FunctionRef<Float(TVector& X)>;
// Writes the gradient at X into G.
using TGradient = FunctionRef<void(TVector& X, TVector& G)>;
// Writes the gradient at X into G and the Hessian into H.
using THessGrad = FunctionRef<void(TVector& X, TVector& G, TMatrix& H)>;

}  // namespace kv::numlib

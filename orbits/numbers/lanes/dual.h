#pragma once
// Forward-mode dual numbers: a value with its derivatives along some directions, carried
// through the sums and products of the model exactly. The model's own step over them
// gives the exact derivative of each Runge-Kutta step; the value is worked out by the
// same operations, in the same order, as the number it stands for, so it is that number.
// T is the value's type; D holds one derivative for each direction and works as a
// vector of T: the compiler's own vector of doubles, say, or T itself for one direction.

#include <type_traits>

#include "orbits/numbers/lanes/vectors.h"

template <class T, class D> struct dual {
    T v; // the value
    D d; // its derivatives
};

// The derivatives along two directions are a v2, along three or four a v4.

// The type of the value, as the type of a constant beside a dual: a double converts to
// it, rather than deciding it.
template <class T> struct valueof {
    using type = T;
};
template <class T> using plain = typename valueof<T>::type;

// Returns the constant v: no derivative along any direction.
template <class T, class D> __attribute__((always_inline)) inline dual<T, D> constant(T v)
{
    return dual<T, D>{v, D{}};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator-(const dual<T, D> &a)
{
    return dual<T, D>{-a.v, -a.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator+(const dual<T, D> &a, const dual<T, D> &b)
{
    return dual<T, D>{a.v + b.v, a.d + b.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator-(const dual<T, D> &a, const dual<T, D> &b)
{
    return dual<T, D>{a.v - b.v, a.d - b.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator*(const dual<T, D> &a, const dual<T, D> &b)
{
    return dual<T, D>{a.v * b.v, a.d * b.v + a.v * b.d};
}

// A constant on either side: the same operation on the value; the derivatives scaled by
// it, or kept. The constant is of the value's type, or a double beside a vector of them.
template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator*(plain<T> s, const dual<T, D> &a)
{
    return dual<T, D>{s * a.v, s * a.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator*(const dual<T, D> &a, plain<T> s)
{
    return dual<T, D>{a.v * s, a.d * s};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator+(const dual<T, D> &a, plain<T> s)
{
    return dual<T, D>{a.v + s, a.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator+(plain<T> s, const dual<T, D> &a)
{
    return dual<T, D>{s + a.v, a.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator-(const dual<T, D> &a, plain<T> s)
{
    return dual<T, D>{a.v - s, a.d};
}

template <class T, class D>
__attribute__((always_inline)) inline dual<T, D> operator-(plain<T> s, const dual<T, D> &a)
{
    return dual<T, D>{s - a.v, -a.d};
}

template <class T, class D, class = typename std::enable_if<!std::is_same<T, double>::value>::type>
__attribute__((always_inline)) inline dual<T, D> operator*(double s, const dual<T, D> &a)
{
    return dual<T, D>{s * a.v, s * a.d};
}

// A double beside a dual of duals, on its right: the same operation on the value, as
// beside a double (a return map's derivatives of its derivatives, orbits/numbers/family).
template <class T> struct isdual {
    static constexpr bool value = false;
};
template <class T, class D> struct isdual<dual<T, D>> {
    static constexpr bool value = true;
};

// Returns the value of a number, as itself, or of a dual number of any depth, as the number
// at its bottom: what decides a branch of the code that runs over any of them.
template <class T> __attribute__((always_inline)) inline T primal(const T &v) { return v; }
template <class T, class D> __attribute__((always_inline)) inline auto primal(const dual<T, D> &v)
{
    return primal(v.v);
}

// Returns the constant v in the type of like: v itself, or a dual number of any depth
// whose derivatives are all 0.
inline double constantlike(double, double v) { return v; }
template <class T, class D> inline dual<T, D> constantlike(const dual<T, D> &like, double v)
{
    return dual<T, D>{constantlike(like.v, v), D{}};
}

// Sets the value at the bottom of v to 0, its derivatives kept.
inline void clearprimal(double *v) { *v = 0; }
template <class T, class D> inline void clearprimal(dual<T, D> *v) { clearprimal(&v->v); }

// How deep the duals of T go: 0 for a number, 1 for a dual of numbers (first derivatives),
// 2 for a dual of duals (second derivatives), and so on.
template <class T> struct depthof {
    static constexpr int value = 0;
};
template <class T, class D> struct depthof<dual<T, D>> {
    static constexpr int value = 1 + depthof<T>::value;
};

template <class T, class D, class = typename std::enable_if<isdual<T>::value>::type>
inline dual<T, D> operator+(const dual<T, D> &a, double s)
{
    return dual<T, D>{a.v + s, a.d};
}

template <class T, class D, class = typename std::enable_if<isdual<T>::value>::type>
inline dual<T, D> operator*(const dual<T, D> &a, double s)
{
    return dual<T, D>{a.v * s, a.d * s};
}

// Two derivatives of a vector of orbits, one vector each: the derivative part of a dual
// number over V (orbits/numbers/lanes/dual.h), as v2 is over a double.
template <class V> struct pairof {
    V a, b;
};
template <class V>
__attribute__((always_inline)) inline pairof<V> operator+(const pairof<V> &p, const pairof<V> &q)
{
    return {p.a + q.a, p.b + q.b};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator-(const pairof<V> &p, const pairof<V> &q)
{
    return {p.a - q.a, p.b - q.b};
}
template <class V> __attribute__((always_inline)) inline pairof<V> operator-(const pairof<V> &p)
{
    return {-p.a, -p.b};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator*(const pairof<V> &p, V s)
{
    return {p.a * s, p.b * s};
}
template <class V>
__attribute__((always_inline)) inline pairof<V> operator*(V s, const pairof<V> &p)
{
    return {s * p.a, s * p.b};
}
template <class V, class = typename std::enable_if<!std::is_same<V, double>::value>::type>
__attribute__((always_inline)) inline pairof<V> operator*(double s, const pairof<V> &p)
{
    return {s * p.a, s * p.b};
}

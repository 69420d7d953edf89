#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace orv {

class GFPoly;

/// GF(2^m) built from a primitive polynomial (bit m set) and its size 2^m, generator base 1.
class GaloisField
{
public:
    GaloisField(int primitive, int size);

    [[nodiscard]] int size() const { return m_size; }

    [[nodiscard]] int primitive() const { return m_primitive; }

    [[nodiscard]] int exp(int i) const { return m_aLogTbl[static_cast<std::size_t>(i)]; }

    [[nodiscard]] int log(int a) const { return m_logTbl[static_cast<std::size_t>(a)]; }

    [[nodiscard]] int multiply(int a, int b) const;

    /// The multiplicative inverse of a non-zero element.
    [[nodiscard]] int invers(int a) const;

    [[nodiscard]] GFPoly zero() const;

    [[nodiscard]] const std::vector<int>& aLogTbl() const { return m_aLogTbl; }

    [[nodiscard]] const std::vector<int>& logTbl() const { return m_logTbl; }

private:
    int m_primitive;
    int m_size;
    std::vector<int> m_aLogTbl;
    std::vector<int> m_logTbl;
};

/// A polynomial over a GaloisField, highest degree first; leading zeros are dropped.
class GFPoly
{
public:
    GFPoly(const GaloisField& field, std::vector<int> coefficients);

    [[nodiscard]] int getDegree() const { return static_cast<int>(m_coefficients.size()) - 1; }

    [[nodiscard]] int getCoefficient(int degree) const;

    [[nodiscard]] bool zero() const { return m_coefficients.front() == 0; }

    [[nodiscard]] const std::vector<int>& coefficients() const { return m_coefficients; }

    [[nodiscard]] GFPoly addOrSubstract(const GFPoly& other) const;

    [[nodiscard]] GFPoly multiply(const GFPoly& other) const;

    [[nodiscard]] GFPoly multByMonominal(int degree, int coefficient) const;

    /// Long division by a non-zero divisor: (quotient, remainder).
    [[nodiscard]] std::pair<GFPoly, GFPoly> divide(const GFPoly& divisor) const;

private:
    const GaloisField* m_field;
    std::vector<int> m_coefficients;
};

/// Systematic Reed–Solomon encoder: check words are the remainder of data·x^n divided by the generator.
class ReedSolomonEncoder
{
public:
    explicit ReedSolomonEncoder(const GaloisField& field);

    /// The generator of degree d, the product of (x + α^k) for k = 1..d; computed once and kept.
    [[nodiscard]] const GFPoly& getPolynomial(int degree);

    /// The n check words of the data words (each below the field size), highest power first.
    [[nodiscard]] std::vector<int> encode(const std::vector<int>& data, int n);

private:
    const GaloisField* m_field;
    std::vector<GFPoly> m_polynomes;
    // α^i for i up to twice the group order, so a product of two logarithms needs no reduction.
    std::vector<int> m_exp;
};

} // namespace orv

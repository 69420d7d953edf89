/*
 * Computes Reed–Solomon check words over a field of 2^m elements. Multiplication goes through
 * power and logarithm tables, while addition and subtraction are both XOR. Polynomial products
 * build the generators, which the encoder extends one factor at a time and keeps; encoding then
 * runs a shift register over plain integers. Polynomials and encoders hold only a pointer to their
 * field, so the field must outlive them.
 */
#include "barcode/reed_solomon.h"

#include <algorithm>

namespace orv {

GaloisField::GaloisField(int primitive, int size)
    : m_primitive(primitive)
    , m_size(size)
    , m_aLogTbl(static_cast<std::size_t>(size))
    , m_logTbl(static_cast<std::size_t>(size))
{
    int x = 1;
    for (int i = 0; i < size; ++i) {
        m_aLogTbl[static_cast<std::size_t>(i)] = x;
        x *= 2;
        // Reaching size means bit m is set; the XOR and the mask bring the value back below size.
        // With size 8 and primitive 11 the powers run 1, 2, 4, 3, 6, 7, 5, 1.
        if (x >= size)
            x = (x ^ primitive) & (size - 1);
    }
    // The last power is 1 again, so log(1) ends as size − 1, not 0. No power is 0, so log(0) is a
    // meaningless 0 and callers must test for zero first.
    for (int i = 0; i < size; ++i)
        m_logTbl[static_cast<std::size_t>(m_aLogTbl[static_cast<std::size_t>(i)])] = i;
}

int GaloisField::multiply(int a, int b) const
{
    if (a == 0 || b == 0)
        return 0;
    return exp((log(a) + log(b)) % (m_size - 1));
}

int GaloisField::invers(int a) const
{
    // With size 8 and primitive 11, log(3) is 3, so the inverse is exp(4) = 6. For 1 the index is
    // 0, because log(1) is size − 1.
    return exp(m_size - log(a) - 1);
}

GFPoly GaloisField::zero() const
{
    return GFPoly(*this, {0});
}

GFPoly::GFPoly(const GaloisField& field, std::vector<int> coefficients)
    : m_field(&field)
    , m_coefficients(std::move(coefficients))
{
    if (m_coefficients.empty()) {
        m_coefficients.push_back(0);
        return;
    }
    // The search stops before the last coefficient, so an all-zero polynomial keeps one 0 and
    // zero() need only look at the front.
    const auto firstNonZero =
            std::find_if(m_coefficients.begin(), m_coefficients.end() - 1, [](int c) { return c != 0; });
    m_coefficients.erase(m_coefficients.begin(), firstNonZero);
}

int GFPoly::getCoefficient(int degree) const
{
    return m_coefficients[m_coefficients.size() - 1 - static_cast<std::size_t>(degree)];
}

GFPoly GFPoly::addOrSubstract(const GFPoly& other) const
{
    if (zero())
        return other;
    if (other.zero())
        return *this;
    const bool thisLonger = m_coefficients.size() >= other.m_coefficients.size();
    std::vector<int> sum = thisLonger ? m_coefficients : other.m_coefficients;
    const std::vector<int>& shorter = thisLonger ? other.m_coefficients : m_coefficients;
    // The lowest degree comes last, so the shorter operand is aligned at the end.
    const std::size_t shift = sum.size() - shorter.size();
    for (std::size_t i = 0; i < shorter.size(); ++i)
        sum[shift + i] ^= shorter[i];
    return GFPoly(*m_field, std::move(sum));
}

GFPoly GFPoly::multiply(const GFPoly& other) const
{
    if (zero() || other.zero())
        return m_field->zero();
    const std::size_t a = m_coefficients.size();
    const std::size_t b = other.m_coefficients.size();
    std::vector<int> product(a + b - 1, 0);
    for (std::size_t i = 0; i < a; ++i)
        for (std::size_t j = 0; j < b; ++j)
            product[i + j] ^= m_field->multiply(m_coefficients[i], other.m_coefficients[j]);
    return GFPoly(*m_field, std::move(product));
}

GFPoly GFPoly::multByMonominal(int degree, int coefficient) const
{
    if (coefficient == 0)
        return m_field->zero();
    std::vector<int> product(m_coefficients.size() + static_cast<std::size_t>(degree), 0);
    for (std::size_t i = 0; i < m_coefficients.size(); ++i)
        product[i] = m_field->multiply(m_coefficients[i], coefficient);
    return GFPoly(*m_field, std::move(product));
}

std::pair<GFPoly, GFPoly> GFPoly::divide(const GFPoly& divisor) const
{
    GFPoly quotient = m_field->zero();
    GFPoly remainder = *this;
    const int inverse = m_field->invers(divisor.getCoefficient(divisor.getDegree()));
    // Each turn cancels the leading term, and the constructor drops it, so the degree falls. A
    // zero remainder still has degree 0, so the zero test is what ends the loop for a constant
    // divisor.
    while (remainder.getDegree() >= divisor.getDegree() && !remainder.zero()) {
        const int k = remainder.getDegree() - divisor.getDegree();
        const int scale = m_field->multiply(remainder.getCoefficient(remainder.getDegree()), inverse);
        quotient = quotient.addOrSubstract(GFPoly(*m_field, {scale}).multByMonominal(k, 1));
        remainder = remainder.addOrSubstract(divisor.multByMonominal(k, scale));
    }
    return {quotient, remainder};
}

ReedSolomonEncoder::ReedSolomonEncoder(const GaloisField& field)
    : m_field(&field)
    , m_polynomes{GFPoly(field, {1})}
    , m_exp(static_cast<std::size_t>(2 * field.size()))
{
    const int order = field.size() - 1;
    for (std::size_t i = 0; i < m_exp.size(); ++i)
        m_exp[i] = field.exp(static_cast<int>(i % static_cast<std::size_t>(order)));
}

const GFPoly& ReedSolomonEncoder::getPolynomial(int degree)
{
    // Entry k is entry k − 1 times (x + α^k), so lower degrees are kept too. Growing the vector
    // can invalidate references returned earlier.
    while (static_cast<int>(m_polynomes.size()) <= degree) {
        const int k = static_cast<int>(m_polynomes.size());
        m_polynomes.push_back(m_polynomes.back().multiply(GFPoly(*m_field, {1, m_field->exp(k)})));
    }
    return m_polynomes[static_cast<std::size_t>(degree)];
}

std::vector<int> ReedSolomonEncoder::encode(const std::vector<int>& data, int n)
{
    std::vector<int> check(static_cast<std::size_t>(n), 0);
    if (n == 0)
        return check;
    // Shift-register division by the monic generator: the same remainder as long division of
    // data·x^n, without building intermediate polynomials.
    const std::vector<int>& generator = getPolynomial(n).coefficients();
    std::vector<int> genLog(generator.size());
    // Zero has no logarithm, so −1 marks a coefficient that contributes nothing.
    for (std::size_t i = 0; i < generator.size(); ++i)
        genLog[i] = generator[i] == 0 ? -1 : m_field->log(generator[i]);
    const std::size_t last = check.size() - 1;
    for (const int word : data) {
        const int feedback = word ^ check.front();
        if (feedback == 0) {
            std::move(check.begin() + 1, check.end(), check.begin());
            check[last] = 0;
            continue;
        }
        // Shift by one word and add feedback × generator in the same pass.
        const int feedbackLog = m_field->log(feedback);
        // genLog[0] belongs to the leading 1, whose term the shift drops, hence i + 1. Both
        // logarithms are at most size − 1, so their sum stays inside the 2 × size entries of
        // m_exp.
        for (std::size_t i = 0; i < last; ++i) {
            const int g = genLog[i + 1];
            check[i] = check[i + 1] ^ (g >= 0 ? m_exp[static_cast<std::size_t>(g + feedbackLog)] : 0);
        }
        const int g = genLog[last + 1];
        check[last] = g >= 0 ? m_exp[static_cast<std::size_t>(g + feedbackLog)] : 0;
    }
    return check;
}

} // namespace orv

/*
 * Tests Reed-Solomon coding from the bottom up: first the Galois field tables, then polynomials
 * over a field, then the encoder that uses both. Small cases have results that can be worked out
 * by hand. The last test instead compares the encoder with a plain polynomial division in five
 * fields, so an error shared by encoder and division could still be caught by the fixed values
 * before it.
 */
#include "barcode/reed_solomon.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

TEST(GaloisFieldTest, Gf16ExponentTableFollowsPrimitive19)
{
    const GaloisField field(19, 16);
    // Each entry doubles the one before and is XORed with 19 once it reaches 16: 8 doubles to 16,
    // and 16 XOR 19 is 3. The powers repeat after 15 steps, so the final entry is 1 again.
    const std::vector<int> expected = {1, 2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9, 1};
    EXPECT_EQ(field.aLogTbl(), expected);
    EXPECT_EQ(field.logTbl()[0], 0);
    // The value 1 stands at exponents 0 and 15, and the table keeps the later one. Zero has no
    // logarithm; its entry is just 0.
    EXPECT_EQ(field.logTbl()[1], 15);
}

TEST(GaloisFieldTest, Gf256Arithmetic)
{
    const GaloisField field(301, 256);
    EXPECT_EQ(field.multiply(2, 128), 45); // 256 XOR 301, within 8 bits
    EXPECT_EQ(field.multiply(0, 77), 0);
    EXPECT_EQ(field.invers(1), 1);
    // Starts at 1 because zero has no inverse.
    for (int a = 1; a < 256; ++a)
        ASSERT_EQ(field.multiply(a, field.invers(a)), 1) << a;
}

TEST(GFPolyTest, ConstructorDropsLeadingZeros)
{
    const GaloisField field(301, 256);
    // Coefficients run from the highest power down, so only zeros at the front are dropped. The
    // last 0 is the constant term of 5x and has to stay.
    EXPECT_EQ(GFPoly(field, {0, 0, 5, 0}).coefficients(), (std::vector<int>{5, 0}));
    EXPECT_TRUE(GFPoly(field, {0, 0, 0}).zero());
    EXPECT_EQ(GFPoly(field, {0, 0, 0}).getDegree(), 0);
    EXPECT_EQ(GFPoly(field, {3, 0, 7}).getCoefficient(0), 7);
    EXPECT_EQ(GFPoly(field, {3, 0, 7}).getCoefficient(2), 3);
}

TEST(GFPolyTest, DivisionRebuildsTheDividend)
{
    const GaloisField field(301, 256);
    const GFPoly dividend(field, {12, 200, 3, 99, 1, 250, 17});
    const GFPoly divisor(field, {7, 0, 45});
    const auto [quotient, remainder] = dividend.divide(divisor);
    EXPECT_LT(remainder.getDegree(), divisor.getDegree());
    // Addition and subtraction are both XOR in these fields, so quotient * divisor + remainder
    // must give the dividend back.
    const GFPoly rebuilt = quotient.multiply(divisor).addOrSubstract(remainder);
    EXPECT_EQ(rebuilt.coefficients(), dividend.coefficients());
    EXPECT_EQ(GFPoly(field, {4, 5}).multByMonominal(2, 0).zero(), true);
}

TEST(ReedSolomonEncoderTest, GeneratorOfDegreeTwo)
{
    const GaloisField field(301, 256);
    ReedSolomonEncoder rs(field);
    // The generator is (x + 2)(x + 4): 2 XOR 4 = 6 and 2 * 4 = 8. Its roots thus start at the
    // first power of 2, not at 1.
    EXPECT_EQ(rs.getPolynomial(2).coefficients(), (std::vector<int>{1, 6, 8}));
    EXPECT_EQ(rs.getPolynomial(0).coefficients(), (std::vector<int>{1}));
}

TEST(ReedSolomonEncoderTest, EdgeCases)
{
    const GaloisField field(301, 256);
    ReedSolomonEncoder rs(field);
    EXPECT_TRUE(rs.encode({1, 2, 3}, 0).empty());
    EXPECT_EQ(rs.encode({0, 0, 0, 0}, 5), std::vector<int>(5, 0));
    // The ECC 200 check words of "123456" (codewords 142, 164, 186), as libdmtx writes them.
    EXPECT_EQ(rs.encode({142, 164, 186}, 5), (std::vector<int>{114, 25, 5, 88, 102}));
}

TEST(ReedSolomonEncoderTest, CheckWordsMatchLongDivisionInEveryField)
{
    struct Case
    {
        int primitive;
        int size;
    };

    const Case cases[] = {{19, 16}, {67, 64}, {301, 256}, {1033, 1024}, {4201, 4096}};
    // The fixed seed repeats the same words on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const GaloisField field(c.primitive, c.size);
        ReedSolomonEncoder rs(field);
        for (const int n : {1, 2, 5, 13}) {
            std::vector<int> data(9);
            for (int& w : data)
                w = static_cast<int>(random() % static_cast<unsigned>(c.size));
            data[0] = 0; // a leading zero word must not shift the result
            const std::vector<int> check = rs.encode(data, n);
            ASSERT_EQ(check.size(), static_cast<std::size_t>(n));
            // Multiplying by x^n makes room for n check words behind the data; the check words are
            // the remainder of that product.
            const GFPoly shifted = GFPoly(field, data).multByMonominal(n, 1);
            const GFPoly remainder = shifted.divide(rs.getPolynomial(n)).second;
            std::vector<int> expected(static_cast<std::size_t>(n), 0);
            const auto& r = remainder.coefficients();
            // A remainder loses its leading zeros, so it is copied flush right and the front stays
            // 0. Flush left, a short remainder would end up at the wrong powers.
            std::copy(r.begin(), r.end(), expected.end() - static_cast<std::ptrdiff_t>(r.size()));
            EXPECT_EQ(check, expected);
            // A codeword with its check words appended is divisible by the generator.
            std::vector<int> codeword = data;
            codeword.insert(codeword.end(), check.begin(), check.end());
            EXPECT_TRUE(GFPoly(field, codeword).divide(rs.getPolynomial(n)).second.zero());
        }
    }
}

} // namespace
} // namespace orv

#pragma once
// A figure the server may publish, hold back or leave out.
#include <variant>

namespace mvk {

class GuardedFigure
{
public:
    enum class Case { value, absent, withheld };

    static GuardedFigure value(double v) { return GuardedFigure(v); }
    static GuardedFigure absent() { return GuardedFigure(Case::absent); }
    static GuardedFigure withheld() { return GuardedFigure(Case::withheld); }

    Case kind() const { return m_case; }
    bool isValue() const { return m_case == Case::value; }
    bool isAbsent() const { return m_case == Case::absent; }
    bool isWithheld() const { return m_case == Case::withheld; }
    // The number of a `value`; 0 otherwise.
    double number() const { return m_number; }

    // Values by floating-point equality (2.5 == 2.50; NaN equals nothing).
    friend bool operator==(const GuardedFigure &a, const GuardedFigure &b)
    {
        return a.m_case == b.m_case && (a.m_case != Case::value || a.m_number == b.m_number);
    }

private:
    explicit GuardedFigure(double v) : m_case(Case::value), m_number(v) {}
    explicit GuardedFigure(Case c) : m_case(c) {}

    Case m_case = Case::absent;
    double m_number = 0;
};

} // namespace mvk

#pragma once
// Small helpers of the shell's tests.
#include <QObject>

#include <memory>

namespace mvk::test {

// Counts emissions of one signal (QtTest is not linked into the suites).
class SignalCounter
{
public:
    template <typename Obj, typename Signal> SignalCounter(Obj *obj, Signal signal)
        : m_count(std::make_shared<int>(0))
    {
        QObject::connect(obj, signal, &m_context, [c = m_count] { ++*c; });
    }
    int count() const { return *m_count; }
    void clear() { *m_count = 0; }

private:
    QObject m_context;
    std::shared_ptr<int> m_count;
};

} // namespace mvk::test

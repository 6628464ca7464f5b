#pragma once
// Answers the stand-in server finishes later: an event stream kept open and written to when
// something happens (a submit's events), and a gate that holds an answer until a test
// releases it.
#include <QByteArray>
#include <QObject>

namespace mvk::standin {

class LiveStream : public QObject
{
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void write(const QByteArray &bytes)
    {
        if (m_open)
            Q_EMIT writeRequested(bytes);
    }
    void close(bool abruptly = false)
    {
        if (m_open)
            Q_EMIT closeRequested(abruptly);
    }
    // Called by the server when the connection has ended, whoever ended it.
    void markClosed()
    {
        if (!m_open)
            return;
        m_open = false;
        Q_EMIT closed();
    }

Q_SIGNALS:
    void writeRequested(const QByteArray &bytes);
    void closeRequested(bool abruptly);
    void closed();

private:
    bool m_open = true;
};

class ResponseGate : public QObject
{
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

} // namespace mvk::standin

#pragma once
// The warning symbol ("exclamationmark.triangle") beside a selectable plain-text message.
#include <QWidget>

#include <optional>

class QLabel;

namespace mvk {

enum class ThemeColor;

class WarningLine : public QWidget
{
    Q_OBJECT
public:
    // `shade`: the theme shade of symbol and text; nothing keeps the surroundings' shade.
    explicit WarningLine(std::optional<ThemeColor> shade = std::nullopt, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QLabel *label() const { return m_text; }

private:
    QLabel *m_text;
};

} // namespace mvk

#pragma once

// The numeric edit used for every number the user types: it filters keys by kind, reads the
// text as it changes, keeps the value as a double and as a 32-bit integer, and shows it
// formatted while it does not have the focus.

#include "core/float_text.h"

#include <QColor>
#include <QLineEdit>

#include <stdexcept>

enum TEditTypes { etInteger, etFloat, etCurrency, etNumString, etString };

// A text that the edit cannot take; the message is French.
class EMathEdit : public std::runtime_error {
public:
    explicit EMathEdit(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class TMathEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TMathEdit(QWidget* parent = nullptr);

    bool BeepOnError() const { return m_beepOnError; }
    void setBeepOnError(bool beep) { m_beepOnError = beep; }
    QColor ColorOnEdit() const { return m_editColor; }
    void setColorOnEdit(const QColor& color);
    QColor ColorOnVisu() const { return m_visuColor; }
    void setColorOnVisu(const QColor& color);
    QColor FontColorEdit() const { return m_editFontColor; }
    void setFontColorEdit(const QColor& color);
    QColor FontColorVisu() const { return m_visuFontColor; }
    void setFontColorVisu(const QColor& color);

    TEditTypes EditType() const { return m_typeOfEdit; }
    // Changes the kind and resets the value to 0.
    void setEditType(TEditTypes type);
    // The character that moves the focus to the next control (carriage return: Enter).
    QChar EditKeyByTab() const { return m_keyTab; }
    void setEditKeyByTab(QChar key) { m_keyTab = key; }
    int EditDigit() const { return m_digit; }
    void setEditDigit(int digits);
    int EditPrecision() const { return m_precision; }
    void setEditPrecision(int precision);
    TFloatFormat EditFormat() const { return m_format; }
    void setEditFormat(TFloatFormat format);
    // Width while editing [pixels]; 0 keeps the width.
    int WidthEdit() const { return m_editWidth; }
    void setWidthEdit(int width) { m_editWidth = width; }
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool select) { m_autoSelect = select; }

    double ValFloat() const { return m_valFloat; }
    // Sets the value and shows it formatted.
    void setValFloat(double value);
    int ValInt() const { return m_valInteger; }
    void setValInt(int value) { setValFloat(value); }
    // Whether the value is a 32-bit integer without fraction.
    bool IsInteger() const { return m_isInteger; }

    // Shows the value in the format of the kind.
    void FormatOnExit();

    // Sets the text as the program; a text that is not a number of the kind restores the former
    // text and raises EMathEdit.
    void setText(const QString& text);

Q_SIGNALS:
    // After every accepted change of the text.
    void OnChange();
    // A change made by the user was refused; the message is also shown in an error box.
    void mathError(const QString& message);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Value {
        double valFloat;
        int valInteger;
        bool isInteger;
    };

    bool isNumeric() const
    {
        return m_typeOfEdit == etInteger || m_typeOfEdit == etFloat || m_typeOfEdit == etCurrency;
    }
    void applyColors(bool editing);
    void showText(const QString& text);
    void setValue(double value);
    void handleTextChanged(const QString& text);
    void undoChange(const Value& former);
    void raiseError(const QString& message);
    void refuseKey();
    // Lets the edit handle a key that passes the filter; the change it makes counts as typed.
    void passKey(QKeyEvent* event);

    QColor m_editColor;
    QColor m_visuColor;
    QColor m_editFontColor;
    QColor m_visuFontColor;
    TEditTypes m_typeOfEdit = etFloat;
    QChar m_keyTab = u'\r';
    int m_digit = 0;
    int m_valInteger = 0;
    double m_valFloat = 0.0;
    int m_precision = 15;
    TFloatFormat m_format = ffGeneral;
    bool m_isInteger = true;
    int m_memoWidth = 0;
    int m_editWidth = 0;
    QString m_textAtEnter;
    bool m_updateVal = false;
    QString m_oldText;
    bool m_textByKey = false;
    bool m_beepOnError = false;
    bool m_autoSelect = true;
    bool m_programChange = false;
    QString m_pendingError;
};

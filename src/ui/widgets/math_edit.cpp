/*
 * Keeps the value as a double, its truncated int and an is-integer flag, updated from the text on
 * each textChanged by handleTextChanged through parseMathText. Text shown by the program goes
 * through showText, which skips the parse and records the last accepted text, restored when a
 * change is refused. Keys are filtered by kind before the base edit sees them. Errors from the
 * user go to mathError and a queued message box; errors during setText are held and thrown once
 * the text is restored.
 */
#include "ui/widgets/math_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>

#include <cmath>
#include <limits>

namespace {

constexpr int DefaultMaxLength = 32767; // QLineEdit's value when no maximum length was set

int maxLengthOf(TEditTypes type)
{
    switch (type) {
    case etInteger:
        return 11;
    case etFloat:
    case etCurrency:
        return 16;
    case etNumString:
    case etString:
        break;
    }
    return 25;
}

bool inIntegerRange(double value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

QString decimalSeparator()
{
    return QLocale().decimalPoint();
}

} // namespace

EMathEdit::EMathEdit(const QString& message) : std::runtime_error(message.toStdString()) {}

TMathEdit::TMathEdit(QWidget* parent)
    : QLineEdit(parent), m_editColor(palette().color(QPalette::Base)), m_visuColor(m_editColor),
      m_editFontColor(Qt::red), m_visuFontColor(Qt::black)
{
    resize(120, 24);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyColors(false);
    showText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TMathEdit::handleTextChanged);
}

void TMathEdit::setColorOnEdit(const QColor& color)
{
    m_editColor = color;
    applyColors(hasFocus());
}

void TMathEdit::setColorOnVisu(const QColor& color)
{
    m_visuColor = color;
    applyColors(hasFocus());
}

void TMathEdit::setFontColorEdit(const QColor& color)
{
    m_editFontColor = color;
    applyColors(hasFocus());
}

void TMathEdit::setFontColorVisu(const QColor& color)
{
    m_visuFontColor = color;
    applyColors(hasFocus());
}

void TMathEdit::applyColors(bool editing)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, editing ? m_editColor : m_visuColor);
    colors.setColor(QPalette::Text, editing ? m_editFontColor : m_visuFontColor);
    setPalette(colors);
}

void TMathEdit::setEditType(TEditTypes type)
{
    m_typeOfEdit = type;
    if (type == etCurrency) {
        m_digit = 2;
        m_format = ffNumber;
        // The currency kind fixes 2 decimals in the number format; the string kinds keep their
        // format settings.
        showText(QStringLiteral("0") + decimalSeparator() + QStringLiteral("00"));
    }
    else if (type == etNumString || type == etString) {
        showText(QString());
    }
    else {
        m_precision = 15;
        m_format = ffGeneral;
        showText(QStringLiteral("0"));
    }
    m_valFloat = 0.0;
    m_valInteger = 0;
    m_isInteger = true;
}

void TMathEdit::setEditDigit(int digits)
{
    m_digit = digits;
    FormatOnExit();
}

void TMathEdit::setEditPrecision(int precision)
{
    m_precision = precision;
    FormatOnExit();
}

void TMathEdit::setEditFormat(TFloatFormat format)
{
    m_format = format;
    FormatOnExit();
}

void TMathEdit::setValue(double value)
{
    m_valFloat = value;
    // Truncates toward zero: 2.7 gives 2 and -2.7 gives -2, both with IsInteger false; 1e10 is out
    // of range and gives 0.
    m_isInteger = inIntegerRange(value) && std::trunc(value) == value;
    m_valInteger = inIntegerRange(value) ? static_cast<int>(std::trunc(value)) : 0;
}

void TMathEdit::setValFloat(double value)
{
    setValue(value);
    FormatOnExit();
}

void TMathEdit::FormatOnExit()
{
    if (m_typeOfEdit == etInteger)
        showText(QString::number(m_valInteger));
    else if (m_typeOfEdit == etFloat || m_typeOfEdit == etCurrency)
        showText(formatFloat(m_valFloat, m_format, m_precision, m_digit));
}

void TMathEdit::showText(const QString& text)
{
    // textChanged fires inside QLineEdit::setText, and m_updateVal makes handleTextChanged skip
    // the parse.
    m_updateVal = true;
    QLineEdit::setText(text);
    m_updateVal = false;
    m_oldText = text;
}

void TMathEdit::setText(const QString& text)
{
    // Unlike showText the text is parsed; m_programChange makes raiseError keep its message,
    // thrown here after the base setText has returned and the former text is back.
    m_pendingError.clear();
    m_programChange = true;
    QLineEdit::setText(text);
    m_programChange = false;
    if (!m_pendingError.isEmpty())
        throw EMathEdit(std::exchange(m_pendingError, QString()));
}

void TMathEdit::focusInEvent(QFocusEvent* event)
{
    // A maximum length set by the program is kept; otherwise the kind's applies: 11 for integers,
    // 16 for float and currency, 25 for the string kinds.
    if (maxLength() == DefaultMaxLength)
        setMaxLength(maxLengthOf(m_typeOfEdit));
    applyColors(true);
    m_textAtEnter = text();
    if (m_editWidth > 0) {
        m_memoWidth = width();
        resize(m_editWidth, height());
    }
    // Editing starts from the value in the general format at precision 15 rather than from the
    // rounded display.
    if (isNumeric())
        showText(formatFloat(m_valFloat, ffGeneral, 15, 0));
    QLineEdit::focusInEvent(event);
    if (m_autoSelect)
        selectAll();
}

void TMathEdit::focusOutEvent(QFocusEvent* event)
{
    applyColors(false);
    if (m_editWidth > 0 && m_memoWidth > 0)
        resize(m_memoWidth, height());
    QLineEdit::focusOutEvent(event);
    setCursorPosition(0);
    FormatOnExit();
}

void TMathEdit::refuseKey()
{
    if (m_beepOnError)
        QApplication::beep();
}

void TMathEdit::passKey(QKeyEvent* event)
{
    m_textByKey = true;
    QLineEdit::keyPressEvent(event);
    m_textByKey = false;
}

void TMathEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A carriage return as the key means Return or Enter; any other key is matched on the text it
    // types. Either way the key is consumed.
    if ((m_keyTab == u'\r' && enter) || (m_keyTab != u'\r' && event->text() == m_keyTab)) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Restores the text held at focus in; it counts as typed, so a refused text there is
        // undone without an error.
        m_textByKey = true;
        QLineEdit::setText(m_textAtEnter);
        m_textByKey = false;
        return;
    }
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && typed.front().isPrint();
    // Non-printing keys such as arrows and Backspace, clipboard keys and Control combinations skip
    // the character filter; the string kind takes every key.
    if (m_typeOfEdit == etString || !character || event->matches(QKeySequence::Copy) ||
        event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
        (event->modifiers() & Qt::ControlModifier)) {
        // Enter is dropped for the numeric kinds, so the base edit never sees it.
        if (!enter || m_typeOfEdit == etString)
            passKey(event);
        return;
    }
    const QChar c = typed.front();
    if (c.isDigit() || c == u'+' || c == u'-' || (c == u' ' && m_typeOfEdit == etNumString) ||
        ((c == u'e' || c == u'E') && m_typeOfEdit == etFloat)) {
        passKey(event);
        return;
    }
    if ((c == u',' || c == u'.') && (m_typeOfEdit == etFloat || m_typeOfEdit == etCurrency)) {
        // A comma or period is typed as the locale's separator; handleTextChanged turns commas
        // back into periods before parsing.
        QKeyEvent decimal(event->type(), event->key(), event->modifiers(), decimalSeparator());
        passKey(&decimal);
        return;
    }
    refuseKey();
}

void TMathEdit::handleTextChanged(const QString& current)
{
    if (m_updateVal)
        return;
    if (!isNumeric()) {
        m_oldText = current;
        emit OnChange();
        return;
    }
    const Value former{m_valFloat, m_valInteger, m_isInteger};
    // Reset first, so an empty text means 0.
    setValue(0.0);
    if (!current.isEmpty()) {
        QString number = current;
        number.replace(u',', u'.');
        // Completes a number still being typed: "1e" is read as "1e0", "2-" as "2-0".
        if (number.endsWith(u'+') || number.endsWith(u'-') || number.endsWith(u'e', Qt::CaseInsensitive))
            number.append(u'0');
        const MathTextValue parsed = parseMathText(number);
        // Out of range is refused even while typing, with the caret at the end of the restored
        // text.
        if (parsed.status == MathTextValue::OutOfRange) {
            undoChange(former);
            setCursorPosition(static_cast<int>(text().size()));
            raiseError(QStringLiteral("Intervalle réel : 5.0e-324 <-> 1.7e+308"));
            return;
        }
        if (parsed.status == MathTextValue::SyntaxError) {
            undoChange(former);
            // A syntax error from a passed key or Escape is undone without a message, so an
            // unfinished entry just does not appear; any other change raises it.
            if (!m_textByKey) {
                raiseError(QStringLiteral("Erreur de syntaxe à la position %1 !").arg(parsed.errorPosition));
                return;
            }
            setCursorPosition(static_cast<int>(text().size()));
            emit OnChange();
            return;
        }
        if (m_typeOfEdit == etInteger && !inIntegerRange(parsed.value)) {
            undoChange(former);
            raiseError(QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]"));
            return;
        }
        setValue(parsed.value);
    }
    m_oldText = current;
    emit OnChange();
}

void TMathEdit::undoChange(const Value& former)
{
    showText(m_oldText);
    m_valFloat = former.valFloat;
    m_valInteger = former.valInteger;
    m_isInteger = former.isInteger;
}

void TMathEdit::raiseError(const QString& message)
{
    // During setText the message is only stored for setText to throw, with no signal and no box.
    if (m_programChange) {
        m_pendingError = message;
        return;
    }
    emit mathError(message);
    // Queued, so the box opens after the current key or text handling has returned rather than
    // inside it.
    QMetaObject::invokeMethod(
        this, [this, message] { QMessageBox::critical(this, QStringLiteral("Erreur"), message); },
        Qt::QueuedConnection);
}

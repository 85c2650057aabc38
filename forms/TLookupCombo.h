#pragma once
#include <QComboBox>
#include <QVariant>
#include <vector>

namespace kalvo::forms {

// Combo box bound to a code (a key) and showing its description, filled by its owner with (key, text) pairs
// read elsewhere; the combo itself never reads the database. With allowNone the first entry is "(nenhum)"
// with a null key, for fields that may be left empty.
// Typing selects as it goes: the first entry whose text starts with what was typed (letter case ignored),
// otherwise the first that contains it; the pop-up list shows the entries containing the typed text. When
// nothing matches the key is null; leaving the combo shows the chosen entry's whole text again.
// Bound to data (QDataWidgetMapper and the like) through the user property `key`: the chosen entry's key, a
// null QVariant when nothing (or "(nenhum)") is chosen. Keys compare by value (5 and 5LL and "5" are the same
// key). A key set that is in no entry chooses nothing. The width fits the longest text, up to
// maximumTextChars() average characters.
class TLookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged USER true)
public:
    struct Entry {
        QVariant key;
        QString text;
    };

    explicit TLookupCombo(QWidget* parent = nullptr);

    // Replaces the entries; the current key is kept when it is still among them.
    void setEntries(const std::vector<Entry>& entries);
    void setAllowNone(bool allow);
    bool allowNone() const { return allowNone_; }

    QVariant key() const;
    void setKey(const QVariant& key);
    // The entry of a key (the "(nenhum)" entry for a null key when allowed), or -1.
    int indexOfKey(const QVariant& key) const;

    int maximumTextChars() const { return maximumTextChars_; }
    void setMaximumTextChars(int chars);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void keyChanged(const QVariant& key);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild(const QVariant& keep);
    void textEdited(const QString& text);
    void restoreText();
    void indexChanged();

    std::vector<Entry> entries_;
    bool allowNone_ = false;
    int maximumTextChars_ = 50;
    QVariant lastKey_;
};

}  // namespace kalvo::forms

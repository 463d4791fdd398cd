#pragma once

#include <QValidator>

class QLineEdit;

// A field's maximum length counts UTF-16 units, so a character beyond the Basic
// Multilingual Plane (an emoji, say) that reaches the limit would leave half of
// itself. This validator takes such halves out again: a character is taken whole
// or not at all. Everything else is acceptable.
class WholeCharacters : public QValidator {
    Q_OBJECT

public:
    explicit WholeCharacters(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
};

// Gives `field` a WholeCharacters validator of its own.
void keepCharactersWhole(QLineEdit* field);

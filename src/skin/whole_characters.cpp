#include "whole_characters.h"

#include <QLineEdit>

WholeCharacters::WholeCharacters(QObject* parent) : QValidator(parent) {}

QValidator::State WholeCharacters::validate(QString& input, int& pos) const {
    for (qsizetype i = 0; i < input.size();) {
        const bool pair = input.at(i).isHighSurrogate() && i + 1 < input.size() &&
                          input.at(i + 1).isLowSurrogate();
        if (pair) {
            i += 2;
        } else if (input.at(i).isSurrogate()) {
            input.remove(i, 1);
            if (pos > i) --pos;
        } else {
            ++i;
        }
    }
    return Acceptable;
}

void keepCharactersWhole(QLineEdit* field) { field->setValidator(new WholeCharacters(field)); }

/*
 * Pads by the length of the text, not by value.
 */
#include "base/NumberFormat.h"

Text TwoDigits(int64_t value)
{
    Text text = DecimalText(value);
    return text.size() < 2 ? u"0" + text : text;
}

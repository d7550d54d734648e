/*
 * Orders two strings by walking both together, digit runs compared as whole numbers and other
 * characters as unsigned bytes, until the first difference decides.
 */
#include "serialport.h"

#include <cctype>

namespace SerialPort {

bool NaturalLess(const std::string &a, const std::string &b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
                ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
                ++je;
            // Compare by value: strip leading zeros, then the longer run is larger.
            std::size_t is = i, js = j;
            // Stopping at the last digit keeps a run of zeros from becoming empty: "000" becomes
            // "0".
            while (is + 1 < ie && a[is] == '0')
                ++is;
            while (js + 1 < je && b[js] == '0')
                ++js;
            const std::string_view na(a.data() + is, ie - is), nb(b.data() + js, je - js);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            // At equal length text order is numeric order, with no conversion a long run could
            // overflow.
            if (na != nb)
                return na < nb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One string is used up here: "ttyS" sorts before "ttyS1", while "a01" and "a1" give false
    // both ways and count as equivalent.
    return a.size() - i < b.size() - j;
}

} // namespace SerialPort

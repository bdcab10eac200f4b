#pragma once

#include <cassert>
#include <span>
#include <string>
#include <variant>
#include <vector>

class QProgressBar;

namespace toolkit {

// A dialog's field map: which control shows which member, and how. The kind
// of exchange is the kind of member: a double is shown as text, a string is
// the text itself, and a control binding receives the control at the first
// exchange and exchanges no value.
enum class FieldExchange { number, text, control };

using FieldMember = std::variant<double*, std::string*, QProgressBar**>;

struct FieldLink {
    int controlId = 0;
    FieldExchange exchange = FieldExchange::number;
    FieldMember member;
};

// One row of a dialog's table, independent of any one dialog object: the
// accessor finds the member in the object that owns the members.
template <class Owner>
struct FieldMapEntry {
    int controlId;
    FieldExchange exchange;
    FieldMember (*member)(Owner&);
};

// The table applied to one owner, in table order.
template <class Owner>
std::vector<FieldLink> bindFieldMap(std::span<const FieldMapEntry<Owner>> table, Owner& owner) {
    std::vector<FieldLink> links;
    links.reserve(table.size());
    for (const FieldMapEntry<Owner>& entry : table) {
        FieldLink link{entry.controlId, entry.exchange, entry.member(owner)};
        // The member's type must be the one its kind of exchange works on.
        assert(link.member.index() == static_cast<std::size_t>(entry.exchange));
        links.push_back(link);
    }
    return links;
}

}  // namespace toolkit

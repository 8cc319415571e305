// The libplist functions property lists are read with, reached through a
// table filled when a list is first read: the library is then opened on its
// own instead of joining the launch's libraries, where every name any of
// them binds at start would be looked for in it too. Include in place of
// <plist/plist.h>; each name below then calls through the table, so the
// code reads as plain libplist. A function the reader starts to call goes
// in the list (the link fails until it is).
#pragma once

#include <plist/plist.h>

namespace kit::base_detail {

#define KIT_PLIST_FUNCTIONS(X) \
    X(plist_array_get_item) \
    X(plist_array_get_size) \
    X(plist_dict_new_iter) \
    X(plist_dict_next_item) \
    X(plist_free) \
    X(plist_from_bin) \
    X(plist_from_xml) \
    X(plist_get_bool_val) \
    X(plist_get_data_val) \
    X(plist_get_date_val) \
    X(plist_get_node_type) \
    X(plist_get_real_val) \
    X(plist_get_string_ptr) \
    X(plist_get_uint_val)

struct PlistFunctions {
#define KIT_PLIST_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_PLIST_FUNCTIONS(KIT_PLIST_MEMBER)
#undef KIT_PLIST_MEMBER
};

// Loads libplist on the first call (from any thread, once); a missing
// library or function ends the program with a message, as a failed link
// would.
const PlistFunctions& plist();

// Fills every member with what `find` gives for its name (used by plist();
// here, before the names become calls through the table).
template <typename Find>
void fillPlistFunctions(PlistFunctions& functions, Find&& find)
{
#define KIT_PLIST_FILL(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    KIT_PLIST_FUNCTIONS(KIT_PLIST_FILL)
#undef KIT_PLIST_FILL
}

} // namespace kit::base_detail

#define plist_array_get_item (::kit::base_detail::plist().plist_array_get_item)
#define plist_array_get_size (::kit::base_detail::plist().plist_array_get_size)
#define plist_dict_new_iter (::kit::base_detail::plist().plist_dict_new_iter)
#define plist_dict_next_item (::kit::base_detail::plist().plist_dict_next_item)
#define plist_free (::kit::base_detail::plist().plist_free)
#define plist_from_bin (::kit::base_detail::plist().plist_from_bin)
#define plist_from_xml (::kit::base_detail::plist().plist_from_xml)
#define plist_get_bool_val (::kit::base_detail::plist().plist_get_bool_val)
#define plist_get_data_val (::kit::base_detail::plist().plist_get_data_val)
#define plist_get_date_val (::kit::base_detail::plist().plist_get_date_val)
#define plist_get_node_type (::kit::base_detail::plist().plist_get_node_type)
#define plist_get_real_val (::kit::base_detail::plist().plist_get_real_val)
#define plist_get_string_ptr (::kit::base_detail::plist().plist_get_string_ptr)
#define plist_get_uint_val (::kit::base_detail::plist().plist_get_uint_val)

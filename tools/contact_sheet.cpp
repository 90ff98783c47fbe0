#include "contact_sheet.h"

namespace pictures {

bool make_contact_sheet(const std::string&, const std::string&)
{
    return false;
}

}  // namespace pictures

/*
 * Copies and frees lists so that each one is the sole owner of its elements, with nested lists
 * duplicated recursively.
 */
#include "graphics/DataElement.h"

namespace Lumo {

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other)
{
    mIsList = true;
    for (const DataElement* e : other.mElementVector)
        mElementVector.push_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    // On self-assignment, Clear would delete the very elements about to be copied.
    if (this == &other)
        return *this;
    Clear();
    for (const DataElement* e : other.mElementVector)
        mElementVector.push_back(e->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

void ListDataElement::Clear()
{
    for (DataElement* e : mElementVector)
        delete e;
    mElementVector.clear();
}

} // namespace Lumo

// Values of the descriptor language: a token or a parenthesised list of values.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class DataElement {
public:
    bool mIsList = false;

    DataElement() = default;
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement() = default;
    // A deep copy owned by the caller.
    virtual DataElement* Duplicate() const = 0;
};

// One token exactly as written, quotes included.
class SingleDataElement : public DataElement {
public:
    std::string mString;

    SingleDataElement() = default;
    explicit SingleDataElement(const std::string& text) : mString(text) {}
    SingleDataElement(const SingleDataElement& other) = default;
    DataElement* Duplicate() const override { return new SingleDataElement(*this); }
};

// An ordered list of values; owns its elements.
class ListDataElement : public DataElement {
public:
    std::vector<DataElement*> mElementVector;

    ListDataElement() { mIsList = true; }
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override { return new ListDataElement(*this); }

    // Deletes every element and empties the list.
    void Clear();
};

} // namespace Lumo

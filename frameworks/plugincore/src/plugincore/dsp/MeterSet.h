#pragma once

// DSP::Meter::MeterSet: the meter collections of the element set, one per element name. Lookup by
// element name gives the element's collection (not owned by the caller) as a KeyValueCoding*, so a
// path of element name and meter name reaches one meter; a name that is not filed gives an empty
// value and files nothing. Owned by the element set; UI thread.

#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/dsp/MeterDelegatesCollection.h"

#include "qvbase/util/String.h"

#include <any>
#include <map>
#include <memory>
#include <set>

namespace DSP {
class Element;
}

namespace DSP::Meter {

class MeterSet : public Controller::KeyValueCoding
{
public:
    MeterSet() = default;
    virtual ~MeterSet() = default;

    MeterSet(const MeterSet&) = delete;
    MeterSet& operator=(const MeterSet&) = delete;

    // The collection filed under the element name, held as a Controller::KeyValueCoding*; else empty.
    std::any ValueForKey(const String& key) override;
    // The element names, in name order.
    std::set<String> AllKeys() const override;

    // Files a snapshot of the element's meters under its name, replacing the one filed before.
    void AddElement(const Element& element);

private:
    std::map<String, std::shared_ptr<MeterDelegatesCollection>> m_collections;
};

} // namespace DSP::Meter

#pragma once

// DSP::Meter::MeterDelegatesCollection: the meters of one element by name, a snapshot of the
// element's meter table taken when the element set registered it. Meters are type-erased values
// that the UI reads by key. UI thread.

#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/dsp/Element.h"

#include "qvbase/util/String.h"

#include <any>
#include <set>

namespace DSP::Meter {

class MeterDelegatesCollection : public Controller::KeyValueCoding
{
public:
    explicit MeterDelegatesCollection(Element::MeterTable meters);
    virtual ~MeterDelegatesCollection() = default;

    MeterDelegatesCollection(const MeterDelegatesCollection&) = delete;
    MeterDelegatesCollection& operator=(const MeterDelegatesCollection&) = delete;

    // A copy of the meter's value. A name that is not there is filed with an empty value (and
    // listed by AllKeys from then on); the answer is then empty.
    std::any ValueForKey(const String& key) override;
    // The meter names, in name order.
    std::set<String> AllKeys() const override;

private:
    Element::MeterTable m_meters;
};

} // namespace DSP::Meter

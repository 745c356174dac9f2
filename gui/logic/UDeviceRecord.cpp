#include "UDeviceRecord.h"

#include "UParamIds.h"

namespace {

using TStore = void (*)(const TZudirirParam& param, const TNamedParam& named, TDeviceInfo& device);

void StoreSerial(const TZudirirParam& param, const TNamedParam&, TDeviceInfo& device) {
  if (param.Word(0) != 0) device.SerialNumber = static_cast<int32_t>(param.Word(0));
}

template <std::string TDeviceInfo::*Field>
void StoreText(const TZudirirParam&, const TNamedParam& named, TDeviceInfo& device) {
  device.*Field = named.Value;
}

void StoreDhcp(const TZudirirParam& param, const TNamedParam&, TDeviceInfo& device) {
  device.Dhcp = param.Word(0) != 0;
}

void StoreTime(const TZudirirParam&, const TNamedParam& named, TDeviceInfo& device) {
  device.DeviceTime = named.DateTime;
}

// Which record fills which field. Identity and network come in the 12000
// range or, from older cameras, in the 10000 range; the serial number also
// in a transit. PARAM_TRANSIT_NETBIOSNAME and PARAM_TRANSIT_TIME share a
// name with stored records but describe the picture, not the device, so they
// have no row.
struct TDeviceField {
  uint32_t Id;
  TStore Store;
};
constexpr TDeviceField DeviceFields[] = {
    {PARAM_SERIAL_NUMBER, StoreSerial},
    {PARAM_LEGACY_SERIAL_NUMBER, StoreSerial},
    {PARAM_TRANSIT_SERIAL_NUMBER, StoreSerial},
    {PARAM_MAC_ADDRESS, StoreText<&TDeviceInfo::MacAddress>},
    {PARAM_LEGACY_MAC_ADDRESS, StoreText<&TDeviceInfo::MacAddress>},
    {PARAM_IP_ADDRESS, StoreText<&TDeviceInfo::IpAddress>},
    {PARAM_LEGACY_IP_ADDRESS, StoreText<&TDeviceInfo::IpAddress>},
    {PARAM_NETMASK, StoreText<&TDeviceInfo::Netmask>},
    {PARAM_LEGACY_NETMASK, StoreText<&TDeviceInfo::Netmask>},
    {PARAM_GATEWAY, StoreText<&TDeviceInfo::Gateway>},
    {PARAM_LEGACY_GATEWAY, StoreText<&TDeviceInfo::Gateway>},
    {PARAM_DHCP, StoreDhcp},
    {PARAM_LEGACY_DHCP, StoreDhcp},
    {PARAM_NETBIOSNAME, StoreText<&TDeviceInfo::HostName>},
    {PARAM_LEGACY_NETBIOSNAME, StoreText<&TDeviceInfo::HostName>},
    {PARAM_DESCRIPTION, StoreText<&TDeviceInfo::Description>},
    {PARAM_LEGACY_DESCRIPTION, StoreText<&TDeviceInfo::Description>},
    {PARAM_TIME, StoreTime},
};

}  // namespace

void StoreDeviceParam(const TZudirirParam& param, const TNamedParam& named, TDeviceInfo& device) {
  for (const TDeviceField& field : DeviceFields)
    if (field.Id == param.Id) {
      field.Store(param, named, device);
      return;
    }
}

#pragma once

namespace kalvo::reinf {

// The EFD-Reinf event types, in the order the engine classes pass them around (the ordinal is the value
// exchanged). The text form stored in kalvo_fis.reinf_evento.tipo_evento is given by
// TGenericReinf::tipoEventoStr; teR1050, teR2030, teR2040, teR2070 and teR3010 have none and are never stored.
enum EnumTipoEvento {
    teR1000,
    teR1050,
    teR1070,
    teR2010,
    teR2020,
    teR2030,
    teR2040,
    teR2050,
    teR2055,
    teR2060,
    teR2070,
    teR2098,
    teR2099,
    teR3010,
    teR4010,
    teR4020,
    teR4040,
    teR4080,
    teR4099,
    teR9000,
};

} // namespace kalvo::reinf

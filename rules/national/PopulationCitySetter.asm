; City-population setter (slot 0 of a base's record); see PopulationSetters.inc.
%include "PopulationSetters.inc"
POPULATION_SETTER PopulationCitySetter, POPULATION_CITY_SETTER, 0, 1500000, 100000, 500000

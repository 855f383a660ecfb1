; City-population adder; see PopulationSetters.inc.
%include "PopulationSetters.inc"
POPULATION_ADDER PopulationCityAdder, POPULATION_CITY_ADDER, POPULATION_CITY_GETTER, POPULATION_CITY_SETTER

/* Created by Sarnaby: search data */
sarnabySearchData(`/pictures/		.htm
logo	Club	3n	11t191	G
`);

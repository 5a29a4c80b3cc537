/* Created by Sarnaby: search data */
sarnabySearchData(`/pictures/		.htm
gallery	Gallery: the boathouse at dawn	59	11sz0z	J
`);
